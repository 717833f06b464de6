#pragma once
// What starting or ending the global pause asks of the desktop shell. The shell implements
// it; the core only calls it. A failure is answered so the shell can see it, and the pause
// logic carries on with its next step regardless.

#include "core/common/result.hpp"

namespace quillomore::notifications_snooze {

class NotificationsSnoozeShell {
public:
    virtual ~NotificationsSnoozeShell() = default;
    // The panel back to its ambient presentation after a showing alert was ended.
    virtual Status restore_ambient_panel_level() = 0;
    // Hides every window and leaves the panel non-interactive.
    virtual Status minimize_all_windows() = 0;
    // Both read the deadline again through sync_notifications_snooze_clock.
    virtual Status refresh_tray_snooze_tooltip() = 0;
    virtual Status refresh_tray_menu() = 0;
};

}  // namespace quillomore::notifications_snooze
