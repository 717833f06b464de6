#pragma once
// Whether the X input focus sits on a window or on one inside it.

#include <gdk/gdkx.h>

namespace quillomore::gtk {

// Walks up from `focus` to the root. Any window on the way may belong to another client and
// be destroyed meanwhile; such a walk answers false instead of raising an X error.
bool focus_is_within(GdkDisplay* display, Window ours, Window focus);

}  // namespace quillomore::gtk
