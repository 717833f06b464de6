#pragma once
// The desktop program's host: GTK on X11, window "main" with its web view, the event sink,
// the main loop and its end on quit or SIGINT/SIGTERM.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.hpp"
#include "app/framework/framework_wiring.hpp"
#include "platform/gtk/gtk_dispatcher.hpp"
#include "platform/gtk/gtk_event_sink.hpp"
#include "platform/gtk/gtk_lifecycle.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/clipboard/system_clipboard.hpp"
#include "platform/gtk/keys/key_grab_registrar.hpp"
#include "platform/gtk/tray/tray_icon.hpp"
#include "platform/gtk/web_view_bridge.hpp"

namespace quillomore::app {

class DesktopHost final : public ApplicationHost {
public:
    // The context, the permission check and the add-ons come from `framework`.
    explicit DesktopHost(FrameworkWiring& framework);
    ~DesktopHost() override;

    Result<shell::Platform, std::string> start_platform(Application& app) override;
    Result<int, std::string> run_event_loop(Application& app) override;
    void stop_taking_work() override;

private:
    FrameworkWiring& framework_;
    gtk::GtkDispatcher ui_;
    // Built once GTK has started, torn down in reverse.
    std::unique_ptr<gtk::WebViewBridge> web_;
    std::unique_ptr<gtk::MainWindow> window_;
    std::unique_ptr<gtk::GtkEventSink> events_;
    std::unique_ptr<gtk::GtkLifecycle> lifecycle_;
    std::unique_ptr<gtk::TrayIcon> tray_;
    std::unique_ptr<gtk::KeyGrabRegistrar> shortcuts_;
    std::unique_ptr<gtk::SystemClipboard> clipboard_;
    gtk::NoHaptics haptics_;
};

// The desktop application's whole life; answers the exit status. `own_environment` names the
// variables set for our processes only, which the programs links open do not inherit.
int run_desktop(std::vector<std::string> own_environment = {});

}  // namespace quillomore::app
