#pragma once
// The web view of window "main" and the bridge between its page and the application: the
// page's frozen `window.__quillomore` (invoke, listen, dispatch), the script message channel
// "ipc" whose every message is answered once with the bridge handler's {"ok"}/{"err"}, the
// event subscriptions, and event delivery into the page with the payload passed as a value.
//
// Only the main frame of our own page is answered: the page object carries a key that only
// the script injected into the main frame knows, and the view must show a page of our scheme.
// Navigation away from the page is cancelled (http, https and mailto links a user follows go
// to the URL opener), new windows are refused, and a crashed web process reloads the page.
//
// UI thread only.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/gtk/page_response.hpp"
#include "shell/bridge/bridge_message_handler.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

inline constexpr const char* kPageUrl = "quillomore://localhost/index.html";

struct WebViewOptions {
    bool developer_build = false;  // developer tools and the page's console on standard output
    PageServer serve_page;
    std::function<void(const std::string& url)> open_url;
};

class WebViewBridge {
public:
    // Answers that arrive on another thread are handed to the UI thread through `ui`.
    WebViewBridge(shell::UiDispatcher& ui, WebViewOptions options);
    ~WebViewBridge();
    WebViewBridge(const WebViewBridge&) = delete;
    WebViewBridge& operator=(const WebViewBridge&) = delete;

    GtkWidget* widget() const { return GTK_WIDGET(view_); }

    // Where messages go; its event subscriptions are answered here. Set before the page loads.
    void attach(shell::BridgeMessageHandler& handler);
    void set_url_opener(std::function<void(const std::string& url)> open_url) { options_.open_url = std::move(open_url); }
    void load_page();

    // Hands one event to every listener the page has for it. `payload_json` is the payload as
    // JSON text; it reaches the page as a value.
    void deliver(std::string_view event, const std::string& payload_json);

private:
    void subscriptions(std::string_view key, const json::WireJson& args, shell::CommandReply reply);

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

    shell::UiDispatcher& ui_;
    WebViewOptions options_;
    std::string frame_key_;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    shell::BridgeMessageHandler* handler_ = nullptr;
    std::map<std::uint64_t, std::string> listeners_;  // id -> event name
    std::uint64_t next_listener_ = 1;
};

// Registers the page's URI scheme with the default web context, answered by `serve`. Once
// per process, before the first view loads.
void register_page_scheme(PageServer serve);

}  // namespace quillomore::gtk
