/*
 * Walks the X window tree upward from the focus window through the parents that XQueryTree
 * reports, answering true on meeting `ours`. The whole walk runs under a GDK error trap, so a
 * window that vanishes or a failed query just ends the walk.
 */
#include "platform/gtk/x11_focus.hpp"

namespace quillomore::gtk {

bool focus_is_within(GdkDisplay* display, Window ours, Window focus) {
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    gdk_x11_display_error_trap_push(display);
    bool within = false;
    // None and PointerRoot are focus values rather than windows, so they answer false at once.
    for (Window at = focus; at != None && at != PointerRoot;) {
        if (at == ours) {
            within = true;
            break;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(xdisplay, at, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        // A parent equal to the root means a top-level window that is not `ours` has been reached,
        // so the focus lies elsewhere.
        if (parent == root) break;
        at = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return within;
}

}  // namespace quillomore::gtk
