/*
 * Implements the probe over one Xlib connection opened from DISPLAY. Property queries go through
 * two private readers, cardinals for 32-bit lists of numbers, windows and atoms and utf8_property
 * for strings, so a missing or mistyped property gives an empty answer instead of an error.
 * Queries that follow fresh changes by the application call XSync first, so the server has handled
 * every pending request. The error handler set at construction lets requests on vanished windows
 * fail quietly, which is why callers read empty or zero answers as "not there".
 */
#include "desktop/x11_window_probe.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>

#include "desktop/app_process.hpp"

namespace quillomore::testing {

namespace {

// A window may go away between finding it and asking about it; that answers nothing instead of
// ending the test run, as Xlib's own handler would.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Without a display no check can run, so this ends the whole run instead of failing one test.
X11WindowProbe::X11WindowProbe() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        std::fprintf(stderr, "no X display: run this test through scripts/with-virtual-display.sh\n");
        std::abort();
    }
    // XSetErrorHandler replaces Xlib's default handler for the whole process, not just this
    // connection.
    XSetErrorHandler(&ignore_error);
}

X11WindowProbe::~X11WindowProbe() { XCloseDisplay(display_); }

// Reads up to 4096 items; Xlib hands format-32 data back as an array of long, so each item is an
// unsigned long even where long is 64 bits wide. A missing property, another type or another
// format gives an empty vector.
std::vector<unsigned long> X11WindowProbe::cardinals(Window w, const char* property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 4096, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out.assign(values, values + count);
        }
        XFree(data);
    }
    return out;
}

bool X11WindowProbe::window_manager_running() {
    XSync(display_, False);
    const auto check = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    // A root without a check window, or naming None, means no manager has set one up.
    if (check.empty() || check[0] == None) return false;
    // A check window left by a manager that has exited is gone or no longer names itself, so this
    // read comes back empty or different.
    const auto self = cardinals(static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return !self.empty() && self[0] == check[0];
}

std::optional<Window> X11WindowProbe::client_of(long pid) {
    XSync(display_, False);
    for (unsigned long w : cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
        // Windows without _NET_WM_PID are skipped; the first listed client with a matching PID
        // wins.
        const auto pids = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
        if (!pids.empty() && static_cast<long>(pids[0]) == pid) return static_cast<Window>(w);
    }
    return std::nullopt;
}

std::string X11WindowProbe::utf8_property(Window w, const char* property) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 4096, False,
                           XInternAtom(display_, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        // For format 8 the count is in bytes, so the string is taken by length, not up to a NUL.
        if (format == 8) out.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return out;
}

std::vector<Window> X11WindowProbe::children(Window w) {
    Window root = None;
    Window parent = None;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    // XQueryTree returns zero on failure, for example when the window has gone.
    if (XQueryTree(display_, w, &root, &parent, &list, &count) != 0 && list != nullptr) {
        out.assign(list, list + count);
        XFree(list);
    }
    return out;
}

std::optional<Window> X11WindowProbe::toplevel_of(long pid, const std::string& title) {
    XSync(display_, False);
    const auto matches = [&](Window w) {
        const auto pids = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
        return !pids.empty() && static_cast<long>(pids[0]) == pid && utf8_property(w, "_NET_WM_NAME") == title;
    };
    // Two levels cover the client both before the window manager reparents it and after it sits
    // inside a frame.
    for (Window top : children(DefaultRootWindow(display_))) {
        if (matches(top)) return top;
        for (Window inner : children(top)) {
            if (matches(inner)) return inner;
        }
    }
    return std::nullopt;
}

bool X11WindowProbe::is_viewable(Window w) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, w, &attributes) == 0) return false;
    return attributes.map_state == IsViewable;
}

Rect X11WindowProbe::geometry(Window w) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, w, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    // The client's own origin in root coordinates; for a framed window this lies inside the frame.
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return Rect{x, y, attributes.width, attributes.height};
}

Rect X11WindowProbe::frame_extents(Window w) {
    const auto e = cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (e.size() < 4) return {};
    // The property's order is left, right, top, bottom; extents 2, 3, 20, 4 become Rect{2, 20, 3,
    // 4}.
    return Rect{static_cast<long>(e[0]), static_cast<long>(e[2]), static_cast<long>(e[1]), static_cast<long>(e[3])};
}

std::vector<std::string> X11WindowProbe::net_wm_state(Window w) {
    std::vector<std::string> out;
    for (unsigned long atom : cardinals(w, "_NET_WM_STATE", XA_ATOM)) {
        if (char* name = XGetAtomName(display_, static_cast<Atom>(atom))) {
            out.emplace_back(name);
            XFree(name);
        }
    }
    return out;
}

std::optional<unsigned long> X11WindowProbe::net_wm_desktop(Window w) {
    const auto d = cardinals(w, "_NET_WM_DESKTOP", XA_CARDINAL);
    if (d.empty()) return std::nullopt;
    // 0xFFFFFFFF ("all desktops") comes back sign-extended where long is 64 bits; the mask makes
    // it compare equal to 0xFFFFFFFF.
    return d[0] & 0xFFFFFFFFUL;
}

std::optional<Rect> X11WindowProbe::work_area() {
    const Window root = DefaultRootWindow(display_);
    const auto areas = cardinals(root, "_NET_WORKAREA", XA_CARDINAL);
    const auto current = cardinals(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    // Without _NET_CURRENT_DESKTOP the first desktop is used; each desktop has four values, so
    // desktop 2 reads items 8 to 11.
    const std::size_t desk = current.empty() ? 0 : current[0];
    // Too few values for the current desktop gives no area rather than reading past the list.
    if (areas.size() < 4 * (desk + 1)) return std::nullopt;
    return Rect{static_cast<long>(areas[4 * desk]), static_cast<long>(areas[4 * desk + 1]),
                static_cast<long>(areas[4 * desk + 2]), static_cast<long>(areas[4 * desk + 3])};
}

std::optional<Window> X11WindowProbe::active_window() {
    const auto active = cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (active.empty() || active[0] == None) return std::nullopt;
    return static_cast<Window>(active[0]);
}

bool X11WindowProbe::draws_anything(Window w) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, w, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    // Reads the whole window's pixels; only done on a viewable window, which XGetImage needs.
    XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool drawn = false;
    // Every fourth pixel of every fourth row is plenty for a page's backdrop or card.
    for (int y = 0; y < image->height && !drawn; y += 4) {
        // Any nonzero pixel value counts as drawn.
        for (int x = 0; x < image->width && !drawn; x += 4) drawn = XGetPixel(image, x, y) != 0;
    }
    XDestroyImage(image);
    return drawn;
}

std::vector<Rect> X11WindowProbe::input_shape(Window w) {
    XSync(display_, False);
    int count = 0;
    int ordering = 0;
    // An unshaped window reports one rectangle covering it, an empty input shape reports none;
    // rectangles are in window coordinates.
    XRectangle* rects = XShapeGetRectangles(display_, w, ShapeInput, &count, &ordering);
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i) out.push_back(Rect{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects != nullptr) XFree(rects);
    return out;
}

::testing::AssertionResult window_manager_runs(X11WindowProbe& x, std::chrono::milliseconds limit) {
    // Polls window_manager_running until it holds or `limit` has passed.
    if (eventually(limit, [&] { return x.window_manager_running(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no window manager runs on the display";
}

}  // namespace quillomore::testing
