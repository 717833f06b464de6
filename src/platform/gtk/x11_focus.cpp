#include "platform/gtk/x11_focus.hpp"

#include <gdk/gdkx.h>

namespace quillomore::gtk {

bool x11_focus_is_within(GdkWindow* window) {
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(GDK_WINDOW_XDISPLAY(window), &focus, &revert);
    return x11_window_is_within(window, focus);
}

bool x11_window_is_within(GdkWindow* window, unsigned long start) {
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
    GdkDisplay* gdk_display = gdk_window_get_display(window);
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const Window ours = GDK_WINDOW_XID(window);
    // GDK ends the program on an X error nobody traps; the window or one of its parents may be
    // destroyed by another client at any moment between two of these requests.
    gdk_x11_display_error_trap_push(gdk_display);
    bool within = false;
    for (Window at = start; at != None && at != PointerRoot;) {
        if (at == ours) {
            within = true;
            break;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, at, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        if (parent == root) break;
        at = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display);
    return within;
}

}  // namespace quillomore::gtk
