/*
 * Connects the application's start-up hooks to the context and the framework add-ons. configure
 * installs callbacks capturing this, so the object must outlive the application. build_context
 * fills context_, then start builds addons_ from it; calls arriving before either exists are
 * refused or ignored. A restart request sets a flag and exits the loop, and finish later replaces
 * the process.
 */
#include "app/framework/framework_wiring.hpp"

#include "app/context/permission_gate.hpp"
#include "core/common/log_line.hpp"

namespace quillomore::app {

FrameworkWiring::FrameworkWiring(FrameworkWiringOptions options)
    : options_(std::move(options)), restart_command_(current_restart_command()) {}

FrameworkWiring::~FrameworkWiring() { stop(); }

void FrameworkWiring::configure(ApplicationOptions& options) {
    options.build_context = [this]() -> Status {
        context_.emplace(make_app_context(options_.assets));
        return {};
    };
    options.framework_gate = [this](std::string_view key, const json::WireJson& args,
                                    const shell::CallOrigin& origin) -> Status {
        // Before the context exists there is no permission table, so every framework call is
        // refused.
        if (!context_) return err(std::string(key) + " is not allowed before the application has started");
        return check_framework_call(context_->permissions, key, args, origin);
    };
    options.framework_command = [this](std::string_view key, const json::WireJson& args,
                                       const shell::CallOrigin& origin, shell::CommandReply reply) {
        if (!addons_) {
            reply(shell::CommandAnswer(false, std::string(key) + " is not available before the application has started"));
            return;
        }
        addons_->handle(key, args, origin, std::move(reply));
    };
    options.url_opener = [this](const std::string& url) {
        if (!addons_) return;
        if (Status opened = addons_->open_link(url); !opened) log_line(opened.error());
    };
}

Status FrameworkWiring::start(Application& app) {
    if (!context_) return err("the application context was not built");
    // The path captured at construction is preferred; running_executable is asked only when that
    // capture failed.
    auto executable = restart_command_ ? Result<std::filesystem::path>(restart_command_->executable)
                                       : running_executable();
    if (!executable) return err(std::move(executable).error());

    AddonEnvironment env;
    env.executable = *executable;
    env.launcher = options_.launcher ? options_.launcher : desktop_url_launcher(options_.own_environment);
    env.ca_file = options_.ca_file;
    const shell::AppHandle& handle = app.handle();
    env.hooks.post_to_ui = [&handle](std::function<void()> job) {
        if (Status posted = handle.platform.ui.post(std::move(job)); !posted) {
            log_line("updater", "its answer could not reach the page: " + posted.error());
        }
    };
    // A restart is held back while a critical alert is shown or any AI parse is running.
    env.hooks.restart_blocked = [&app] {
        return app.state().critical_alert_active.load() || app.ai_parses_running() > 0;
    };
    // The flag is set before the loop is told to exit, so finish sees the request.
    env.hooks.request_restart = [this, &handle] {
        restart_requested_ = true;
        handle.platform.lifecycle.exit_application(0);
    };
    auto addons = make_framework_addons(*context_, std::move(env));
    if (!addons) return err(std::move(addons).error());
    addons_ = std::move(*addons);
    return {};
}

void FrameworkWiring::stop() { addons_.reset(); }

int FrameworkWiring::finish(int exit_status) {
    // The add-ons are stopped first so no download thread is still running when the process is
    // replaced.
    stop();
    if (!restart_requested_) return exit_status;
    if (!restart_command_) {
        log_line("cannot restart: " + restart_command_.error());
        return kFatalExitStatus;
    }
    // Our own start-up variables are left out of the restarted copy's environment.
    restart_command_->not_inherited = options_.own_environment;
    // exec_restart returns only when the process could not be replaced; its error is logged and
    // the fatal status returned.
    const Status restarted = exec_restart(*restart_command_);
    log_line(restarted.error());
    return kFatalExitStatus;
}

}  // namespace quillomore::app
