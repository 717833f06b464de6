#pragma once
// Window "main" (and any extra windows a test adds) as plain state in memory. Every call is
// recorded by its operation name; a test can make an operation fail or remove the window.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/headless/recorder.hpp"
#include "shell/platform/window_layer.hpp"

namespace quillomore::headless {

struct WindowSnapshot {
    bool exists = true;
    bool visible = false;
    bool focused = false;
    bool minimized = false;
    bool key = false;
    bool ignore_mouse = true;
    bool panel_installed = false;
};

class HeadlessWindowLayer final : public shell::WindowLayer {
public:
    explicit HeadlessWindowLayer(Recorder& recorder) : recorder_(recorder) {}

    shell::WindowStatus configure_main_window() override;
    shell::WindowStatus install_main_window_panel() override;
    shell::WindowStatus fit_window_to_best_monitor() override;
    shell::WindowStatus show_main_window(bool accept_mouse) override;
    shell::WindowStatus show_main_window_passive() override;
    shell::WindowStatus hide_main_window() override;
    shell::WindowStatus minimize_all_windows() override;
    shell::WindowAnswer present_critical_overlay_on_main(bool overlay_interactive) override;
    shell::WindowAnswer mark_overlay_ready() override;
    shell::WindowStatus set_overlay_interactive(bool interactive) override;
    shell::WindowStatus restore_ambient_panel_level() override;
    shell::WindowAnswer is_main_window_visible() override;
    shell::WindowAnswer is_main_window_focused() override;
    void close_window_if_exists(std::string_view label) override;

    // Test controls (not recorded).
    WindowSnapshot main_window() const;
    void set_main_window(const WindowSnapshot& state);
    void remove_main_window();
    // The named operation answers WindowManagerError::framework(text) until cleared.
    void fail_operation(const std::string& operation, const std::string& text);
    void clear_failures();
    // Extra windows besides "main" (visible or not), e.g. leftovers that start-up closes.
    void add_window(const std::string& label, bool visible);
    std::optional<bool> window_visible(const std::string& label) const;

private:
    // Records the call and answers the injected failure or a missing window, if any.
    std::optional<shell::WindowManagerError> enter(const char* operation, bool needs_main = true);

    Recorder& recorder_;
    mutable std::mutex mutex_;
    WindowSnapshot main_;
    std::map<std::string, bool> others_;
    std::map<std::string, std::string> failures_;
};

}  // namespace quillomore::headless
