#pragma once
// Reads what the X server and the window manager say about a client window: its mapping,
// root-relative geometry, EWMH state and desktop, the work area and its input shape.

// Before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillomore::testing {

struct Rect {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
};

class X11WindowProbe {
public:
    X11WindowProbe();  // the display in DISPLAY; aborts the test run when there is none
    ~X11WindowProbe();
    X11WindowProbe(const X11WindowProbe&) = delete;
    X11WindowProbe& operator=(const X11WindowProbe&) = delete;

    // Whether a window manager runs on the display: the root names a check window that names
    // itself, which only a running manager keeps.
    bool window_manager_running();
    // The managed client window of process `pid` (from _NET_CLIENT_LIST), if any.
    std::optional<Window> client_of(long pid);
    // The top-level window of process `pid` titled `title`, also before the window manager has
    // seen it mapped (under the root, or one frame below it).
    std::optional<Window> toplevel_of(long pid, const std::string& title);
    bool is_viewable(Window w);
    Rect geometry(Window w);  // root-relative, without the frame
    Rect frame_extents(Window w);  // _NET_FRAME_EXTENTS as left, top, right, bottom in x, y, width, height
    std::vector<std::string> net_wm_state(Window w);
    std::optional<unsigned long> net_wm_desktop(Window w);
    std::optional<Rect> work_area();  // the current desktop's
    std::optional<Window> active_window();
    // Whether anything is drawn in the window: a pixel that is not fully black and transparent,
    // which is what a window shows before its page has painted.
    bool draws_anything(Window w);
    // The rectangles of the window's input shape; none: it takes no pointer input at all.
    std::vector<Rect> input_shape(Window w);

private:
    std::vector<unsigned long> cardinals(Window w, const char* property, Atom type);
    std::string utf8_property(Window w, const char* property);
    std::vector<Window> children(Window w);
    Display* display_;
};

// Waits for a window manager on the display, which every end-to-end check of window state needs;
// the failure says there is none.
::testing::AssertionResult window_manager_runs(X11WindowProbe& x,
                                               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace quillomore::testing
