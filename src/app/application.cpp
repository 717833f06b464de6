/*
 * Brings the application up in stages and tears it down. open reads settings, creates the task
 * service and builds the context on a large-stack thread. build runs once the host has a platform
 * and creates the state, handle, router and bridge in dependency order. setup installs the tray,
 * windows, shortcuts and watcher, and shut_down stops the watcher and router workers once.
 * run_application runs open, start_platform, build and the event loop in that order, and turns
 * each failure into kFatalExitStatus.
 */
#include "app/application.hpp"

#include <pthread.h>

#include <cstring>
#include <iostream>

#include "core/common/log_line.hpp"
#include "core/quiet_hours/legacy_quiet_hours.hpp"
#include "core/settings/settings_file.hpp"
#include "core/task/task_service.hpp"
#include "shell/tray/tray.hpp"
#include "shell/watcher/task_listing.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::app {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
constexpr int kPurgeCompletedAfterDays = 7;

// The application context is built on a thread of its own with a large stack and waited
// for: the context record holds large constant tables.
Result<void, FatalError> build_context_on_large_stack(const std::function<Status()>& build) {
    // No build function means there is no context to build, which counts as success.
    if (!build) return {};
    struct Job {
        const std::function<Status()>* build;
        Status outcome;
    } job{&build, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kContextStackBytes);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attr,
        [](void* raw) -> void* {
            auto* j = static_cast<Job*>(raw);
            // Exceptions become the outcome, so none leaves the thread's start routine.
            try {
                j->outcome = (*j->build)();
            } catch (const std::exception& e) {
                j->outcome = err(std::string(e.what()));
            } catch (...) {
                j->outcome = err(std::string("unknown failure"));
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    // pthread_create returns the error number instead of setting errno, hence strerror(created).
    if (created != 0) return err(FatalError{"unable to create thread with 8MiB stack: " + std::string(std::strerror(created))});
    // Joining makes the call blocking, so job.outcome is read only after the thread has finished.
    pthread_join(thread, nullptr);
    if (!job.outcome) {
        return err(FatalError{"the generated application context failed during creation: " + job.outcome.error()});
    }
    return {};
}

}  // namespace

std::string failed_setup_message(const std::string& error) { return "failed to set up the application: " + error; }
std::string failed_loop_message(const std::string& error) { return "running the application failed: " + error; }

Result<std::unique_ptr<Application>, FatalError> Application::open(ApplicationOptions options) {
    std::unique_ptr<Application> app(new Application(std::move(options)));

    app->settings_ = read_settings();
    migrate_legacy_quiet_hours(app->settings_);
    // The shortcuts are copied twice. build moves the state_ copies into AppState, while the
    // setup_ copies stay for registration and the conflict event in setup.
    app->state_main_shortcut_ = app->settings_.global_shortcut;
    app->state_ai_toggle_shortcut_ = app->settings_.ai_toggle_shortcut;
    app->setup_main_shortcut_ = app->settings_.global_shortcut;
    app->setup_ai_toggle_shortcut_ = app->settings_.ai_toggle_shortcut;

    auto opened = task::TaskService::create();
    if (!opened) {
        return err(FatalError{"failed to initialize task service: " + opened.error().debug_form()});
    }
    // The service is shared between the application and AppState through this shared_ptr.
    app->service_ = std::make_shared<task::TaskService>(std::move(opened).value());
    // The context exists before any platform does: the window is created from its definition.
    if (auto built = build_context_on_large_stack(app->options_.build_context); !built) {
        return err(std::move(built).error());
    }
    return app;
}

Result<void, FatalError> Application::build(shell::Platform platform) {
    // Order matters: handle_ refers to *state_, the router to *handle_ and the bridge to *router_,
    // so each must exist before the next.
    state_ = std::make_unique<shell::AppState>(service_, std::move(state_main_shortcut_),
                                               std::move(state_ai_toggle_shortcut_));
    handle_.emplace(shell::AppHandle{*state_, platform, *options_.clock, options_.install,
                                     shell::tray::tray_refresh_hooks()});
    menu_ = shell::tray::build_menu();
    router_ = options_.ai_parser ? std::make_unique<shell::CommandRouter>(*handle_, *options_.ai_parser)
                                 : std::make_unique<shell::CommandRouter>(*handle_);
    bridge_ = std::make_unique<shell::BridgeMessageHandler>(*router_, options_.framework_gate,
                                                            options_.framework_command);
    if (!options_.url_opener) {
        // Without a URL opener, requests to open an address are only logged.
        options_.url_opener = [](const std::string& url) {
            log_line("no URL opener to open " + url);
        };
    }
    return {};
}

// Returns zero before build has created the router.
std::size_t Application::ai_parses_running() const { return router_ ? router_->ai_parses_running() : 0; }

Status Application::setup() {
    const shell::AppHandle& app = *handle_;

    // The tray comes first, and its failure ends setup; a failed tooltip refresh does not.
    if (Status tray = shell::tray::ensure_system_tray(app); !tray) return tray;
    (void)shell::tray::refresh_tray_snooze_tooltip(app);  // the plain tooltip is already shown
    if (auto configured = app.platform.windows.configure_main_window(); !configured) {
        return err(configured.error().display());
    }
    if (auto panel = app.platform.windows.install_main_window_panel(); !panel) return err(panel.error().display());
    // The main window's size and monitor changes reach fit_window_to_best_monitor through the
    // platform's own window-event handler.
    app.platform.windows.close_window_if_exists("tasks-active");
    app.platform.windows.close_window_if_exists("tasks-completed");

    // Old completed tasks go; a poisoned lock or a failing delete skips this without harm.
    (void)state_->task_service.with_lock([](std::shared_ptr<task::TaskService>& service) {
        (void)service->repository().delete_completed_older_than(kPurgeCompletedAfterDays);
    });

    // A registration failure does not fail setup. A shortcut-conflict event carrying the main
    // shortcut is emitted, and the error goes to stderr.
    if (auto registered = shell::windows::register_all_shortcuts(app, setup_main_shortcut_, setup_ai_toggle_shortcut_);
        !registered) {
        app.platform.events.emit("shortcut-conflict", nlohmann::ordered_json(setup_main_shortcut_));
        std::cerr << "global shortcut registration failed: " << registered.error().display() << '\n';
    }

    if (options_.start_watcher) {
        // An injected lister replaces the default list_tasks_for_watcher; a watcher that fails to
        // start fails setup.
        shell::watcher::TaskLister lister =
            options_.task_lister ? options_.task_lister : shell::watcher::TaskLister(shell::watcher::list_tasks_for_watcher);
        if (Status started = watcher_.start(app, std::move(lister)); !started) return started;
    }
    return {};
}

void Application::shut_down() {
    // The flag makes shut_down run once, so the explicit call in run_application and the later one
    // from the destructor do not stop the watcher and workers twice.
    if (shut_down_) return;
    shut_down_ = true;
    watcher_.stop();
    if (router_) router_->stop_workers();
}

Application::~Application() { shut_down(); }

int run_application(ApplicationHost& host, ApplicationOptions options) {
    auto opened = Application::open(std::move(options));
    if (!opened) {
        std::cerr << opened.error().message << '\n';
        return kFatalExitStatus;
    }
    Application& app = **opened;

    // The platform is started only after open has succeeded, and build needs it.
    auto platform = host.start_platform(app);
    if (!platform) {
        // A platform start failure is reported with the loop message, not the setup one.
        std::cerr << failed_loop_message(platform.error()) << '\n';
        return kFatalExitStatus;
    }
    if (auto built = app.build(*platform); !built) {
        std::cerr << built.error().message << '\n';
        return kFatalExitStatus;
    }

    Result<int, std::string> ended = host.run_event_loop(app);
    // The host stops taking new work before the application's watcher and workers stop.
    host.stop_taking_work();
    app.shut_down();
    if (!ended) {
        std::cerr << ended.error() << '\n';
        return kFatalExitStatus;
    }
    // After a clean event loop, its own exit status becomes the process status.
    return *ended;
}

}  // namespace quillomore::app
