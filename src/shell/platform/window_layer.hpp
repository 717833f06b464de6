#pragma once
// The window layer: window "main", its floating panel and the strict overlay, as the toolkit
// provides them. The shell's `windows` module keeps the application flags around these calls;
// an implementation only changes windows.
//
// Any method may be called from any thread. An implementation whose toolkit needs the UI thread
// hands the work over itself; queries then wait for their answer.

#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::shell {

// Text put in front of a toolkit failure, so the page can tell it from other errors.
inline constexpr std::string_view kFrameworkErrorPrefix = "GTK error: ";

class WindowManagerError {
public:
    enum class Kind { Framework, Shortcut, MainWindowMissing };

    static WindowManagerError framework(std::string inner) { return {Kind::Framework, std::move(inner)}; }
    static WindowManagerError shortcut(std::string inner) { return {Kind::Shortcut, std::move(inner)}; }
    static WindowManagerError main_window_missing() { return {Kind::MainWindowMissing, {}}; }

    Kind kind() const { return kind_; }
    const std::string& inner() const { return inner_; }

    std::string display() const {
        switch (kind_) {
            case Kind::Framework: return std::string(kFrameworkErrorPrefix) + inner_;
            case Kind::Shortcut: return "global shortcut error: " + inner_;
            case Kind::MainWindowMissing: return "main window is not available";
        }
        return {};
    }
    std::string debug() const {
        switch (kind_) {
            case Kind::Framework: return "Framework(\"" + inner_ + "\")";
            case Kind::Shortcut: return "Shortcut(\"" + inner_ + "\")";
            case Kind::MainWindowMissing: return "MainWindowMissing";
        }
        return {};
    }

private:
    WindowManagerError(Kind kind, std::string inner) : kind_(kind), inner_(std::move(inner)) {}
    Kind kind_;
    std::string inner_;
};

using WindowStatus = Result<void, WindowManagerError>;
using WindowAnswer = Result<bool, WindowManagerError>;

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // First configuration at start-up: fitted to its monitor, always on top, on every workspace,
    // hidden.
    virtual WindowStatus configure_main_window() = 0;
    // Turns window "main" into the floating panel; it starts passing clicks through.
    virtual WindowStatus install_main_window_panel() = 0;
    // Fits window "main" to the monitor it is on (or the primary one); sets nothing when it
    // already matches.
    virtual WindowStatus fit_window_to_best_monitor() = 0;

    // Fits, unminimises and presents the panel in front as key window with the web view
    // focused; `accept_mouse` false makes it pass clicks through.
    virtual WindowStatus show_main_window(bool accept_mouse) = 0;
    // Fits, unminimises and brings the panel in front without making it key; the mouse setting
    // stays as it is.
    virtual WindowStatus show_main_window_passive() = 0;
    // Hides window "main" only.
    virtual WindowStatus hide_main_window() = 0;
    // Hides every window of the application, stopping at the first failure.
    virtual WindowStatus minimize_all_windows() = 0;

    // On the UI thread: unminimises the panel, fits it to the monitor under the pointer and
    // orders it in front of everything without making it key. When it was hidden or
    // `overlay_interactive` is false it is made to pass clicks through and the answer is true
    // (the caller then announces "overlay-surfaced"); otherwise the mouse setting stays.
    virtual WindowAnswer present_critical_overlay_on_main(bool overlay_interactive) = 0;
    // When window "main" is visible: the panel takes mouse input, becomes key window and its
    // web view gets focus; answers true. Hidden (or unreadable visibility): false, nothing done.
    virtual WindowAnswer mark_overlay_ready() = 0;
    // The panel takes mouse input (true) or passes clicks through (false).
    virtual WindowStatus set_overlay_interactive(bool interactive) = 0;
    // Re-applies the panel's level and workspace behaviour; visibility, ordering and the mouse
    // setting stay as they are.
    virtual WindowStatus restore_ambient_panel_level() = 0;

    virtual WindowAnswer is_main_window_visible() = 0;
    virtual WindowAnswer is_main_window_focused() = 0;
    // Asks the window with this label to close when it exists; nothing otherwise.
    virtual void close_window_if_exists(std::string_view label) = 0;
};

}  // namespace quillomore::shell
