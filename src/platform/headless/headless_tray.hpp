#pragma once
// The tray icon in memory: its tooltip, its menu and the handlers, which tests and the driver
// call to stand in for the user.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/headless/recorder.hpp"
#include "shell/platform/tray_layer.hpp"

namespace quillomore::headless {

class HeadlessTray final : public shell::TrayLayer {
public:
    explicit HeadlessTray(Recorder& recorder) : recorder_(recorder) {}

    Status create_tray_icon(const std::string& tooltip, const shell::MenuModel& menu,
                            shell::TrayHandlers handlers) override;
    bool tray_icon_exists() override;
    Status set_tray_tooltip(const std::string& tooltip) override;
    Status set_tray_menu(const shell::MenuModel& menu) override;

    // Test controls (not recorded).
    std::string tooltip() const;
    shell::MenuModel menu() const;
    // Calls the menu handler as if the user chose `item_id`; false without a tray icon.
    bool choose(const std::string& item_id);
    bool icon_event(const shell::TrayIconEvent& event);
    // The named operation ("create_tray_icon", "set_tray_tooltip", "set_tray_menu") fails
    // with `text` until cleared.
    void fail_operation(const std::string& operation, const std::string& text);
    void clear_failures();

private:
    std::optional<std::string> failure(const char* operation);

    Recorder& recorder_;
    mutable std::mutex mutex_;
    bool exists_ = false;
    std::string tooltip_;
    shell::MenuModel menu_;
    shell::TrayHandlers handlers_;
    std::map<std::string, std::string> failures_;
};

}  // namespace quillomore::headless
