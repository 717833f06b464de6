/*
 * Keeps the tray icon's tooltip, menu and handlers in memory. Each platform call is recorded and
 * can be made to fail with an injected text. The user-side calls, choose and icon_event, copy a
 * handler under the lock and invoke it afterwards. An icon exists only after a create_tray_icon
 * that succeeded, and nothing here removes it.
 */
#include "platform/headless/headless_tray.hpp"

namespace quillomore::headless {

// Called with mutex_ already held by each platform call. It records the operation first, so failed
// calls also appear in the log, then answers the injected failure text if there is one.
std::optional<std::string> HeadlessTray::failure(const char* operation) {
    recorder_.ui(operation);
    if (auto it = failures_.find(operation); it != failures_.end()) return it->second;
    return std::nullopt;
}

Status HeadlessTray::create_tray_icon(const std::string& tooltip, const shell::MenuModel& menu,
                                      shell::TrayHandlers handlers) {
    std::lock_guard<std::mutex> guard(mutex_);
    // An injected failure leaves every field unchanged, including exists_, so a failed first
    // create leaves no icon.
    if (auto f = failure("create_tray_icon")) return err(*f);
    exists_ = true;
    tooltip_ = tooltip;
    menu_ = menu;
    handlers_ = std::move(handlers);
    return {};
}

bool HeadlessTray::tray_icon_exists() {
    std::lock_guard<std::mutex> guard(mutex_);
    return exists_;
}

Status HeadlessTray::set_tray_tooltip(const std::string& tooltip) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto f = failure("set_tray_tooltip")) return err(*f);
    tooltip_ = tooltip;
    return {};
}

Status HeadlessTray::set_tray_menu(const shell::MenuModel& menu) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto f = failure("set_tray_menu")) return err(*f);
    menu_ = menu;
    return {};
}

std::string HeadlessTray::tooltip() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return tooltip_;
}

shell::MenuModel HeadlessTray::menu() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return menu_;
}

bool HeadlessTray::choose(const std::string& item_id) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A missing icon and an unset menu handler both answer false without calling anything.
        if (!exists_ || !handlers_.on_menu) return false;
        handler = handlers_.on_menu;
    }
    // Called outside the lock, so the handler may call set_tray_menu or set_tray_tooltip, which
    // take mutex_ again.
    handler(item_id);
    return true;
}

bool HeadlessTray::icon_event(const shell::TrayIconEvent& event) {
    std::function<void(const shell::TrayIconEvent&)> handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!exists_ || !handlers_.on_icon) return false;
        handler = handlers_.on_icon;
    }
    handler(event);
    return true;
}

void HeadlessTray::fail_operation(const std::string& operation, const std::string& text) {
    std::lock_guard<std::mutex> guard(mutex_);
    // A later call for the same operation replaces the earlier text.
    failures_[operation] = text;
}

void HeadlessTray::clear_failures() {
    std::lock_guard<std::mutex> guard(mutex_);
    failures_.clear();
}

}  // namespace quillomore::headless
