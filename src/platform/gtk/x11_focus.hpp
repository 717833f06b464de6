#pragma once
// Where the X input focus is, asked of the X server itself: a key grab makes GTK report a
// focus-out although the focus has not moved.

#include <gdk/gdk.h>

namespace quillomore::gtk {

// Whether the X input focus is on `window` or on a window inside it. Windows that vanish while
// the tree is walked (a window manager's frame taken down as the window hides) end the walk;
// they are no error of this program.
bool x11_focus_is_within(GdkWindow* window);

// Whether the X window `start` (an XID) is `window` or lies inside it; a window that does not
// exist (any more) is not inside.
bool x11_window_is_within(GdkWindow* window, unsigned long start);

}  // namespace quillomore::gtk
