#pragma once
// Events to the page from any thread: each is handed to the UI thread and delivered there by
// the web view bridge. Emitting never fails; an event the UI thread can no longer take is
// dropped.

#include "core/common/event_sink.hpp"
#include "platform/gtk/gtk_dispatcher.hpp"
#include "platform/gtk/web_view_bridge.hpp"

namespace quillomore::gtk {

class GtkEventSink final : public EventSink {
public:
    GtkEventSink(GtkDispatcher& ui, WebViewBridge& bridge) : ui_(ui), bridge_(bridge) {}
    void emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept override;

private:
    GtkDispatcher& ui_;
    WebViewBridge& bridge_;
};

}  // namespace quillomore::gtk
