#pragma once
// Runs a job on the UI thread's next idle turn of the loop. Toolkit callbacks (a menu item's
// activation, a D-Bus method) hand the user's handler over this way, so that a handler which
// replaces the menu or the icon never destroys the object whose callback is still running.

#include <glib.h>

#include <functional>
#include <utility>

namespace quillomore::gtk {

inline void call_later(std::function<void()> job) {
    auto* owned = new std::function<void()>(std::move(job));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quillomore::gtk
