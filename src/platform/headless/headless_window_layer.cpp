/*
 * Models the main window as a WindowSnapshot plus a map of other windows by label, and turns
 * platform calls into changes to that state. Every platform call takes mutex_, then goes through
 * enter. enter records the operation name and returns an injected framework error if one is set,
 * otherwise a missing-window error when the call needs the main window. Test controls read or
 * replace the state directly and are not recorded. The overlay calls answer whether clicks now
 * pass through the window or whether it became ready.
 */
#include "platform/headless/headless_window_layer.hpp"

namespace quillomore::headless {

using shell::WindowAnswer;
using shell::WindowManagerError;
using shell::WindowStatus;

std::optional<WindowManagerError> HeadlessWindowLayer::enter(const char* operation, bool needs_main) {
    recorder_.ui(operation);
    // Injected failures come first: a failed operation answers its text even when main is missing,
    // and no state changes.
    if (auto it = failures_.find(operation); it != failures_.end()) return WindowManagerError::framework(it->second);
    // needs_main defaults to true. Only minimize_all_windows passes false, since it must also
    // reach the other windows.
    if (needs_main && !main_.exists) return WindowManagerError::main_window_missing();
    return std::nullopt;
}

WindowStatus HeadlessWindowLayer::configure_main_window() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("configure_main_window")) return err(*e);
    // Only visibility, focus and key status are reset; minimized, ignore_mouse and panel_installed
    // keep their values.
    main_.visible = false;
    main_.focused = false;
    main_.key = false;
    return {};
}

WindowStatus HeadlessWindowLayer::install_main_window_panel() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("install_main_window_panel")) return err(*e);
    main_.panel_installed = true;
    main_.ignore_mouse = true;
    return {};
}

// Records the call and runs the failure and existence checks, with no state change;
// restore_ambient_panel_level behaves the same way.
WindowStatus HeadlessWindowLayer::fit_window_to_best_monitor() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("fit_window_to_best_monitor")) return err(*e);
    return {};
}

WindowStatus HeadlessWindowLayer::show_main_window(bool accept_mouse) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("show_main_window")) return err(*e);
    main_.minimized = false;
    main_.visible = true;
    main_.key = true;
    main_.focused = true;
    // show_main_window(false) keeps clicks passing through by setting ignore_mouse to true.
    main_.ignore_mouse = !accept_mouse;
    return {};
}

// Shows the window without taking key status or focus and without touching ignore_mouse.
WindowStatus HeadlessWindowLayer::show_main_window_passive() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("show_main_window_passive")) return err(*e);
    main_.minimized = false;
    main_.visible = true;
    return {};
}

WindowStatus HeadlessWindowLayer::hide_main_window() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("hide_main_window")) return err(*e);
    main_.visible = false;
    main_.focused = false;
    main_.key = false;
    return {};
}

WindowStatus HeadlessWindowLayer::minimize_all_windows() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("minimize_all_windows", false)) return err(*e);
    // With main removed this still succeeds and hides only the other windows. It never sets
    // minimized on main.
    if (main_.exists) {
        main_.visible = false;
        main_.focused = false;
        main_.key = false;
    }
    for (auto& [label, visible] : others_) visible = false;
    return {};
}

WindowAnswer HeadlessWindowLayer::present_critical_overlay_on_main(bool overlay_interactive) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("present_critical_overlay_on_main")) return err(*e);
    main_.minimized = false;
    // A hidden window or a non-interactive overlay gives pass_through true and sets ignore_mouse.
    // A visible window with overlay_interactive true keeps its ignore_mouse and answers false.
    const bool pass_through = !main_.visible || !overlay_interactive;
    main_.visible = true;
    if (pass_through) main_.ignore_mouse = true;
    return pass_through;
}

WindowAnswer HeadlessWindowLayer::mark_overlay_ready() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("mark_overlay_ready")) return err(*e);
    // A hidden window answers false and changes nothing. Otherwise the window takes mouse input,
    // key status and focus.
    if (!main_.visible) return false;
    main_.ignore_mouse = false;
    main_.key = true;
    main_.focused = true;
    return true;
}

WindowStatus HeadlessWindowLayer::set_overlay_interactive(bool interactive) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("set_overlay_interactive")) return err(*e);
    main_.ignore_mouse = !interactive;
    return {};
}

WindowStatus HeadlessWindowLayer::restore_ambient_panel_level() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("restore_ambient_panel_level")) return err(*e);
    return {};
}

WindowAnswer HeadlessWindowLayer::is_main_window_visible() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("is_main_window_visible")) return err(*e);
    return main_.visible;
}

WindowAnswer HeadlessWindowLayer::is_main_window_focused() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (auto e = enter("is_main_window_focused")) return err(*e);
    return main_.focused;
}

void HeadlessWindowLayer::close_window_if_exists(std::string_view label) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Bypasses enter, so injected failures and a missing main never affect it. An unknown label
    // does nothing, and main_ is never touched.
    recorder_.ui("close_window_if_exists");
    others_.erase(std::string(label));
}

WindowSnapshot HeadlessWindowLayer::main_window() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return main_;
}

void HeadlessWindowLayer::set_main_window(const WindowSnapshot& state) {
    std::lock_guard<std::mutex> guard(mutex_);
    main_ = state;
}

// Only exists is cleared. The other fields keep their values and are visible again if
// set_main_window restores exists.
void HeadlessWindowLayer::remove_main_window() {
    std::lock_guard<std::mutex> guard(mutex_);
    main_.exists = false;
}

void HeadlessWindowLayer::fail_operation(const std::string& operation, const std::string& text) {
    std::lock_guard<std::mutex> guard(mutex_);
    failures_[operation] = text;
}

void HeadlessWindowLayer::clear_failures() {
    std::lock_guard<std::mutex> guard(mutex_);
    failures_.clear();
}

void HeadlessWindowLayer::add_window(const std::string& label, bool visible) {
    std::lock_guard<std::mutex> guard(mutex_);
    others_[label] = visible;
}

std::optional<bool> HeadlessWindowLayer::window_visible(const std::string& label) const {
    std::lock_guard<std::mutex> guard(mutex_);
    // The label "main" is answered from main_, never from others_, and gives nothing after
    // remove_main_window.
    if (label == "main") return main_.exists ? std::optional<bool>(main_.visible) : std::nullopt;
    auto it = others_.find(label);
    if (it == others_.end()) return std::nullopt;
    return it->second;
}

}  // namespace quillomore::headless
