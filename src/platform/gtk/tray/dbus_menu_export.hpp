#pragma once
// The tray menu exported on the session bus in the com.canonical.dbusmenu form, which
// StatusNotifier hosts read to show the menu themselves.

#include <functional>
#include <string>

#include "shell/platform/tray_layer.hpp"

typedef struct _DbusmenuServer DbusmenuServer;

namespace quillomore::gtk {

class DbusMenuExport {
public:
    // `chosen` is called on the UI thread, from within the menu's own callback, with the id of
    // the item the user clicked.
    DbusMenuExport(const char* object_path, std::function<void(const std::string&)> chosen);
    ~DbusMenuExport();
    DbusMenuExport(const DbusMenuExport&) = delete;
    DbusMenuExport& operator=(const DbusMenuExport&) = delete;

    // Replaces the whole menu; hosts are told by the layout-updated signal.
    void show(const shell::MenuModel& menu);

private:
    DbusmenuServer* server_;
    std::function<void(const std::string&)> chosen_;
};

}  // namespace quillomore::gtk
