/*
 * Implements the headless clipboard, application end and event sink, each writing into the shared
 * Recorder, and gathers the platform object's members into one shell::Platform. The clipboard and
 * the lifecycle each guard their state with their own mutex. Their test controls change that state
 * without recording anything.
 */
#include "platform/headless/headless_platform.hpp"

namespace quillomore::headless {

std::optional<std::string> HeadlessClipboard::read_text() {
    std::lock_guard<std::mutex> guard(mutex_);
    recorder_.ui("read_clipboard");
    // The read is recorded even when the clipboard is unavailable. The stored text is kept and
    // comes back once set_available(true) is called.
    if (!available_) return std::nullopt;
    return text_;
}

bool HeadlessClipboard::write_text(std::string_view text) {
    std::lock_guard<std::mutex> guard(mutex_);
    recorder_.ui("write_clipboard");
    // Returns before touching text_, so text set earlier survives while the clipboard is
    // unavailable.
    if (!available_) return false;
    text_ = std::string(text);
    return true;
}

std::optional<std::string> HeadlessClipboard::text() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return text_;
}

void HeadlessClipboard::set_text(std::optional<std::string> text) {
    std::lock_guard<std::mutex> guard(mutex_);
    text_ = std::move(text);
}

void HeadlessClipboard::set_available(bool available) {
    std::lock_guard<std::mutex> guard(mutex_);
    available_ = available;
}

void HeadlessLifecycle::exit_application(int code) {
    std::lock_guard<std::mutex> guard(mutex_);
    recorder_.ui("exit_application");
    // Only the first requested code is kept. For example, exit_application(2) then
    // exit_application(0) leaves exit_code() at 2, though both calls are recorded.
    if (!code_) code_ = code;
}

std::optional<int> HeadlessLifecycle::exit_code() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return code_;
}

void RecordingEventSink::emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept {
    try {
        recorder_.event(event, payload);
    } catch (...) {
        // An event that cannot be recorded is dropped; the emitter goes on.
    }
}

HeadlessPlatform::HeadlessPlatform() = default;

shell::Platform HeadlessPlatform::platform() {
    return shell::Platform{windows, tray, clipboard, shortcuts, ui, haptics, lifecycle, events};
}

}  // namespace quillomore::headless
