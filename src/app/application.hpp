#pragma once
// The application object: start-up in its fixed order, the threads the application owns and
// the end of the process. Every program (the desktop executable and the headless driver)
// runs through `run_application` with a host that brings its own platform and event loop.
//
// Start-up, in order: read the settings, move the legacy quiet-hours window into a rule, keep
// the two shortcut texts, open the task service (fatal: "failed to initialize task service"),
// build the application context (on a thread with an 8 MiB stack), then over the host's
// platform: the application state, the application menu, the command router and the bridge
// handler, and the event loop, whose first act is the setup step. Once the loop has ended the owned
// threads (watcher, AI workers) are stopped and joined before anything they use is destroyed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/common/clock.hpp"
#include "core/common/result.hpp"
#include "core/settings/app_settings.hpp"
#include "shell/app_handle.hpp"
#include "shell/bridge/bridge_message_handler.hpp"
#include "shell/commands/command_router.hpp"
#include "shell/platform/tray_layer.hpp"
#include "shell/watcher/due_watcher.hpp"

namespace quillomore::app {

// The exit status of every start-up failure.
inline constexpr int kFatalExitStatus = 101;

// A failure that ends the process: `message` goes to standard error, then exit status 101.
struct FatalError {
    std::string message;
};

// Opens an http(s) or mailto address outside the application (a link the page followed).
using UrlOpener = std::function<void(const std::string& url)>;

struct ApplicationOptions {
    const Clock* clock = &SystemClock::instance();
    shell::InstallLocation install = shell::default_install_location();
    // False where the program runs the watcher's passes itself (the driver's `pass` lines).
    bool start_watcher = true;
    shell::watcher::TaskLister task_lister;  // unset: the application's task service
    std::optional<shell::AiParser> ai_parser;  // unset: the configured provider
    // Framework calls from the page: unset ones take the bridge handler's defaults.
    shell::FrameworkGate framework_gate;
    shell::FrameworkCommand framework_command;
    // Builds the application context; runs on a thread of its own with an 8 MiB stack and
    // fails with the reason. Unset: nothing to build.
    std::function<Status()> build_context;
    // Unset: the address is written to standard error and not opened.
    UrlOpener url_opener;
};

class Application {
public:
    // Start-up before any platform exists: settings read, the legacy quiet-hours move, the
    // shortcut copies, the task service opened, the application context built.
    static Result<std::unique_ptr<Application>, FatalError> open(ApplicationOptions options);

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Over the host's platform: the state, the application menu, the router and the bridge
    // handler.
    Result<void, FatalError> build(shell::Platform platform);

    // The setup step: once, on the UI thread, when the event loop is ready. An error ends the
    // process (the program reports it as a failed setup).
    Status setup();

    // Stops the watcher and waits for it and for every AI worker. Called on the UI thread once
    // the event loop has ended and before the platform goes away; later calls do nothing.
    void shut_down();

    const shell::AppHandle& handle() const { return *handle_; }
    shell::AppState& state() { return *state_; }
    const shell::BridgeMessageHandler& bridge() const { return *bridge_; }
    // The transport adds its own handling of event subscriptions.
    shell::BridgeMessageHandler& bridge() { return *bridge_; }
    // The application menu. No desktop this runs on shows a per-application menu for a tray
    // application, so it is kept as a model (its items are in the tray menu too).
    const shell::MenuModel& application_menu() const { return menu_; }
    const UrlOpener& url_opener() const { return options_.url_opener; }
    const shell::watcher::DueWatcherThread& watcher() const { return watcher_; }
    // AI parses still running (none before the application is built).
    std::size_t ai_parses_running() const;
    const AppSettings& first_settings() const { return settings_; }

private:
    explicit Application(ApplicationOptions options) : options_(std::move(options)) {}

    ApplicationOptions options_;
    AppSettings settings_;                      // kept until the application ends
    std::string setup_main_shortcut_;           // the setup step's own copies
    std::string setup_ai_toggle_shortcut_;
    std::string state_main_shortcut_;
    std::string state_ai_toggle_shortcut_;
    std::shared_ptr<task::TaskService> service_;

    // Declared in dependency order, so that destruction runs the other way: the watcher and
    // the router's workers end before the state and the handle they use.
    std::unique_ptr<shell::AppState> state_;
    std::optional<shell::AppHandle> handle_;
    shell::MenuModel menu_;
    std::unique_ptr<shell::CommandRouter> router_;
    std::unique_ptr<shell::BridgeMessageHandler> bridge_;
    shell::watcher::DueWatcherThread watcher_;
    bool shut_down_ = false;
};

// What a program brings to `run_application`.
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    // Starts the toolkit and answers the platform the application runs on; an error is fatal
    // ("running the application failed: ...").
    virtual Result<shell::Platform, std::string> start_platform(Application& app) = 0;
    // Runs the event loop: first `app.setup()` once the loop is ready, then until the
    // application is asked to end. Answers the exit status, or the message of a fatal failure:
    // `failed_setup_message` when the setup step failed, `failed_loop_message` when the loop
    // could not run.
    virtual Result<int, std::string> run_event_loop(Application& app) = 0;
    // After the loop has ended and before the owned threads are joined: the toolkit refuses
    // new work, so a thread waiting for the UI thread is released.
    virtual void stop_taking_work() {}
};

// The whole life of the application; answers the process's exit status. Fatal failures are
// written to standard error and answer 101.
int run_application(ApplicationHost& host, ApplicationOptions options);

// The fatal messages of a failed setup step and of an event loop that could not run.
std::string failed_setup_message(const std::string& error);
std::string failed_loop_message(const std::string& error);

}  // namespace quillomore::app
