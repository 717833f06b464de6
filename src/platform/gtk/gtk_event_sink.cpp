/*
 * Dumps each payload to compact JSON on the emitting thread, replacing invalid UTF-8 instead of
 * throwing, and posts the name and text to the UI thread, where the bridge delivers them.
 */
#include "platform/gtk/gtk_event_sink.hpp"

#include <string>

namespace quillomore::gtk {

void GtkEventSink::emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept {
    try {
        std::string name(event);
        std::string text = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        (void)ui_.post([this, name = std::move(name), text = std::move(text)] { bridge_.deliver(name, text); });
    } catch (...) {
        // Emitting never fails the emitter.
    }
}

}  // namespace quillomore::gtk
