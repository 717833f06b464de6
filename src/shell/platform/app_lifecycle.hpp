#pragma once
// Ending the application from inside (the tray's quit item).

namespace quillomore::shell {

class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    // Ends the event loop; the process then exits with `code`.
    virtual void exit_application(int code) = 0;
};

}  // namespace quillomore::shell
