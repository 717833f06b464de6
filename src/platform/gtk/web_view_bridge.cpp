#include "platform/gtk/web_view_bridge.hpp"

#include <libsoup/soup.h>

#include <iostream>
#include <memory>
#include <random>

namespace quillomore::gtk {
namespace {

// The page's bridge object. `@FRAME_KEY@` is replaced by this view's own random key; the page
// never sees it, so a message without it did not come from this script in the main frame.
// Each message is the key, a line end, and the {cmd, args} text.
constexpr std::string_view kBridgeScript = R"JS((function () {
  'use strict';
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  if (!channel || window.__quillomore) return;
  var post = channel.postMessage.bind(channel);
  var frameKey = '@FRAME_KEY@';
  var listeners = new Map();
  function invoke(cmd, args) {
    if (args === undefined) args = {};
    return post(frameKey + '\n' + JSON.stringify({ cmd: cmd, args: args })).then(function (text) {
      var answer = JSON.parse(text);
      if (Object.prototype.hasOwnProperty.call(answer, 'ok')) return answer.ok;
      throw answer.err;
    });
  }
  function listen(event, handler) {
    return invoke('plugin:event|listen', { event: event }).then(function (id) {
      listeners.set(id, { event: event, handler: handler });
      return function unlisten() {
        if (!listeners.delete(id)) return Promise.resolve();
        return invoke('plugin:event|unlisten', { event: event, eventId: id }).then(function () {});
      };
    });
  }
  function dispatch(event, payload) {
    listeners.forEach(function (entry, id) {
      if (entry.event !== event) return;
      try { entry.handler({ event: event, id: id, payload: payload }); } catch (e) { console.error(e); }
    });
  }
  Object.defineProperty(window, '__quillomore', {
    value: Object.freeze({ invoke: invoke, listen: listen, dispatch: dispatch }),
    writable: false, configurable: false, enumerable: false
  });
})();)JS";

// This is the body of the async function that deliver calls. `event` and `payload` arrive as
// string arguments, and JSON.parse turns the payload text into a value before dispatch.
constexpr const char* kDispatchBody = "window.__quillomore.dispatch(event, JSON.parse(payload));";

// Takes four 32-bit words from random_device and writes each as eight hex digits, low nibble
// first, for a 32-character key. For example, the word 0x1A2B contributes "b2a10000".
std::string random_key() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 4; ++i) {
        const unsigned int word = device();
        for (int shift = 0; shift < 32; shift += 4) key.push_back(kHex[(word >> shift) & 0xF]);
    }
    return key;
}

// Replaces the single marker in the script with the key. The key is hex digits only, so it needs
// no escaping inside the script's string literal.
std::string script_source(const std::string& frame_key) {
    std::string source(kBridgeScript);
    const std::string marker = "@FRAME_KEY@";
    source.replace(source.find(marker), marker.size(), frame_key);
    return source;
}

// Only these schemes are handed to the URL opener; every other navigation away from the page is
// simply cancelled.
bool opens_outside(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
}

void warn(const std::string& line) { std::cerr << line << '\n'; }

// One reply to one script message: answered exactly once, with an error should the handler
// ever drop it unanswered, so the page's promise always settles. Only the UI thread touches
// the web engine: an answer from elsewhere is handed over, and one that can no longer be
// handed over (the application is ending) is let go without a word to the engine.
class PendingReply {
public:
    // Takes its own references on the reply and the context, so both outlive the signal callback
    // that created this object.
    PendingReply(shell::UiDispatcher& ui, WebKitScriptMessageReply* reply, JSCContext* context)
        : ui_(ui), reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    // Off the UI thread the destructor touches neither engine object. A reply still unanswered on
    // the UI thread gets the dropped-call error, so the page's promise settles.
    ~PendingReply() {
        if (!ui_.is_ui_thread()) return;  // abandoned: see answer()
        if (reply_ != nullptr) answer_here(R"({"err":"the call was dropped without an answer"})");
        g_object_unref(context_);
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Static and taking the shared pointer, so that the posted job holds the object alive until it
    // runs. If the post is refused, the job and its copy are dropped, and a destructor that then
    // runs off the UI thread returns early.
    static void answer(const std::shared_ptr<PendingReply>& self, std::string envelope) {
        if (self->ui_.is_ui_thread()) {
            self->answer_here(envelope);
            return;
        }
        Status posted = self->ui_.post([self, envelope = std::move(envelope)] { self->answer_here(envelope); });
        (void)posted;  // refused only once the loop has ended, when nobody waits for the answer
    }

    // Once answered, reply_ is null, so any later answer or the destructor's fallback does
    // nothing; this is what keeps each reply to one answer.
    void answer_here(const std::string& envelope) {
        if (reply_ == nullptr) return;
        // From bytes, not from a C string: that path checks for ASCII and copies once, where
        // the C-string one widens every character first, which costs milliseconds on the
        // task list's answer. The engine copies the text, so the bytes need not outlive it.
        GBytes* bytes = g_bytes_new_static(envelope.data(), envelope.size());
        JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
        g_bytes_unref(bytes);
        webkit_script_message_reply_return_value(reply_, value);
        g_object_unref(value);
        // Releasing our reference and nulling reply_ marks the reply as answered.
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

private:
    shell::UiDispatcher& ui_;
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// A function-local static, because the scheme callback receives no user data and must reach the
// server that register_page_scheme set most recently.
PageServer& page_server() {
    static PageServer server;
    return server;
}

// Only requests whose host is exactly "localhost" reach the page server. Any other host, an
// unparsable URI, or an empty server is answered with a default-constructed PageResponse.
void answer_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    const char* host = nullptr;
    if (const char* uri = webkit_uri_scheme_request_get_uri(request)) {
        GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
        const bool local = parsed != nullptr && g_strcmp0(g_uri_get_host(parsed), "localhost") == 0;
        if (parsed != nullptr) g_uri_unref(parsed);
        host = local ? "localhost" : nullptr;
    }
    PageResponse page;
    if (host != nullptr && page_server()) {
        const char* path = webkit_uri_scheme_request_get_path(request);
        page = page_server()(path != nullptr ? path : "/");
    }
    // The size is read before the body is moved out below.
    const auto size = static_cast<gssize>(page.body.size());
    // The body moves to the heap so the GBytes can own it; the free function deletes the string
    // when the bytes are finally released.
    auto* body = new std::string(std::move(page.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status), nullptr);
    if (!page.content_type.empty()) webkit_uri_scheme_response_set_content_type(response, page.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!page.content_security_policy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy", page.content_security_policy.c_str());
    }
    // Sent on every response, whatever the status, so no page is kept in the cache.
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

}  // namespace

// Every call replaces the server. Only the first call registers the scheme with the default
// context and marks it as secure, since registering it twice is not done.
void register_page_scheme(PageServer serve) {
    static bool registered = false;
    page_server() = std::move(serve);
    if (registered) return;
    registered = true;
    WebKitWebContext* context = webkit_web_context_get_default();
    const char* scheme = shell::kPageScheme.data();
    webkit_web_context_register_uri_scheme(context, scheme, answer_scheme_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
}

// The script and the message handler are set on the content manager before the view is created
// from it, so the first load already has both.
WebViewBridge::WebViewBridge(shell::UiDispatcher& ui, WebViewOptions options)
    : ui_(ui), options_(std::move(options)), frame_key_(random_key()) {
    register_page_scheme(options_.serve_page);

    content_ = webkit_user_content_manager_new();
    const std::string source = script_source(frame_key_);
    // The script is injected only into the top frame of pages matching this pattern, and at
    // document start, so the bridge exists before any page script runs.
    const gchar* const allow[] = {"quillomore://localhost/*", nullptr};
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
    g_signal_connect(content_, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, "ipc", nullptr);

    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content_));
    // Sinks the floating reference so the view belongs to this object even if it is later put into
    // and removed from a container; the destructor drops it.
    g_object_ref_sink(view_);

    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, options_.developer_build);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.developer_build);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // Composited drawing, WebKit's default (on Mesa's software renderer where there is no GPU):
    // without it a transparent view keeps stale pixels where the page has no background and
    // draws a large box shadow as an opaque light rectangle.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);

    // A fully transparent background lets the window show through wherever the page paints none.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);

    // Every handler receives `this`; the destructor disconnects them by that pointer before
    // dropping the objects.
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

// Disconnects first, so that a view or content manager kept alive by other references never calls
// back into a destroyed bridge.
WebViewBridge::~WebViewBridge() {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(view_);
    g_object_unref(content_);
}

// Until a handler is attached, on_message refuses every call. The subscriptions lambda captures
// `this`, so the bridge must outlive the handler's use of it.
void WebViewBridge::attach(shell::BridgeMessageHandler& handler) {
    handler_ = &handler;
    handler.set_event_subscriptions(
        [this](std::string_view key, const json::WireJson& args, const shell::CallOrigin&, shell::CommandReply reply) {
            subscriptions(key, args, std::move(reply));
        });
}

void WebViewBridge::load_page() { webkit_web_view_load_uri(view_, kPageUrl); }

// Any key other than kEventListen is treated as unlisten. For example, a first listen for "x"
// answers 1 and the next listen answers 2. An unlisten needs an unsigned `eventId` but answers
// null even for an id that is not registered.
void WebViewBridge::subscriptions(std::string_view key, const json::WireJson& args, shell::CommandReply reply) {
    // Built by appending: g++ 12 misreads the temporaries of a chain of + in release builds.
    auto refuse = [&](std::string_view needs) {
        std::string text = "`";
        text.append(key).append("` needs ").append(needs);
        reply(shell::CommandAnswer{false, json::OrderedJson(std::move(text))});
    };
    // Arguments that are not an object, or that lack a string `event`, fail with the same message
    // for both keys.
    const json::WireJson* event = args.is_object() ? json::find_member(args, "event") : nullptr;
    if (event == nullptr || !event->is_string()) {
        refuse("the event's name in `event`");
        return;
    }
    if (key == shell::kEventListen) {
        const std::uint64_t id = next_listener_++;
        listeners_[id] = event->get<std::string>();
        reply(shell::CommandAnswer{true, json::OrderedJson(id)});
        return;
    }
    const json::WireJson* id = json::find_member(args, "eventId");
    if (id == nullptr || !id->is_number_unsigned()) {
        refuse("the listener's number in `eventId`");
        return;
    }
    listeners_.erase(id->get<std::uint64_t>());
    reply(shell::CommandAnswer{true, json::OrderedJson(nullptr)});
}

void WebViewBridge::deliver(std::string_view event, const std::string& payload_json) {
    bool listened = false;
    // A linear scan; one matching listener is enough to run the script once, and the page's
    // dispatch then reaches every handler for the event.
    for (const auto& [id, name] : listeners_) listened = listened || name == event;
    if (!listened) return;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    const std::string name(event);
    g_variant_dict_insert(&arguments, "event", "s", name.c_str());
    g_variant_dict_insert(&arguments, "payload", "s", payload_json.c_str());
    // The -1 length means the body is read up to its terminating nul. The null world name uses the
    // default script world, the one the user script was added to.
    webkit_web_view_call_async_javascript_function(
        view_, kDispatchBody, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            // The result is not used; only a failure is reported, on standard error.
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value != nullptr) g_object_unref(value);
            if (error != nullptr) {
                warn(std::string("web view: an event did not reach the page: ") + error->message);
                g_error_free(error);
            }
        },
        nullptr);
}

// Every path returns TRUE, which keeps the reply open for PendingReply. The handler's callback
// holds the shared PendingReply, so a handler that never answers still triggers the dropped-call
// error once the last copy goes.
gboolean WebViewBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer self) {
    auto* bridge = static_cast<WebViewBridge*>(self);
    auto pending = std::make_shared<PendingReply>(bridge->ui_, reply, jsc_value_get_context(value));
    auto refuse = [&](const std::string& text) {
        PendingReply::answer(pending, shell::CommandAnswer{false, json::OrderedJson(text)}.envelope_text());
    };
    if (!jsc_value_is_string(value)) {
        refuse("message must be JSON text");
        return TRUE;
    }
    const std::unique_ptr<gchar, decltype(&g_free)> raw(jsc_value_to_string(value), g_free);
    const std::string_view text(raw ? raw.get() : "");

    // The text before the first line end must equal frame_key_. A message with no line end gives
    // npos and so counts as not from the main frame.
    const std::size_t key_end = text.find('\n');
    shell::CallOrigin origin;
    origin.window_label = std::string(shell::kMainWindowLabel);
    origin.main_frame = key_end != std::string_view::npos && text.substr(0, key_end) == bridge->frame_key_;
    const char* uri = webkit_web_view_get_uri(bridge->view_);
    origin.page_url = uri != nullptr ? uri : "";
    // The page URL is the view's current URI, checked with is_own_page, and not anything the
    // message itself claims.
    if (!origin.main_frame || !shell::is_own_page(origin.page_url) || bridge->handler_ == nullptr) {
        refuse("calls are answered only from the main frame of the application's own page");
        return TRUE;
    }
    // Adding 1 skips the line end; key_end is known to be found here, because main_frame required
    // it.
    bridge->handler_->handle_text(text.substr(key_end + 1), origin,
                                  [pending](shell::CommandAnswer answer) {
                                      PendingReply::answer(pending, answer.envelope_text());
                                  });
    return TRUE;
}

// Only navigation and new-window decisions are handled here; returning FALSE leaves response
// decisions to WebKit's default handling.
gboolean WebViewBridge::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* bridge = static_cast<WebViewBridge*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = raw != nullptr ? raw : "";
    // Navigation to the application's own page goes ahead by default. A new-window request for it
    // is still ignored below.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && shell::is_own_page(url)) return FALSE;
    webkit_policy_decision_ignore(decision);
    // Only a link the user followed leaves the application; a script cannot send one out.
    if (opens_outside(url) && webkit_navigation_action_is_user_gesture(action) && bridge->options_.open_url) {
        bridge->options_.open_url(url);
    }
    return TRUE;
}

// Returning null refuses every new web view that a page asks for.
GtkWidget* WebViewBridge::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void WebViewBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // A new document has none of the old one's listeners.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebViewBridge*>(self)->listeners_.clear();
}

// Any reason for termination reloads the application's page, which starts a fresh web process.
void WebViewBridge::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                              gpointer self) {
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED              ? "crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory"
                                                                           : "was ended";
    warn(std::string("web view: the page's process ") + why + "; reloading the page");
    static_cast<WebViewBridge*>(self)->load_page();
}

}  // namespace quillomore::gtk
