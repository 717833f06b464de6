/*
 * Window, readiness, install-location and clipboard commands. Window-layer results go through
 * from_window, which answers done or the error's display text. minimize_when_idle reads the task
 * list under the task-service lock and refuses while any open task is due. The two readiness
 * commands set atomic flags in app state. Clipboard reads answer done when there is no text.
 */
#include "shell/commands/window_commands.hpp"

#include <system_error>

#include "core/task/task_service.hpp"
#include "shell/commands/task_due.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::commands {
namespace {

Outcome from_window(const WindowStatus& status) {
    if (!status) return fail(status.error().display());
    return done();
}

// Resolves symlinks where the path exists. If that fails, it falls back to lexical normalisation,
// for example "/opt/q/./bin/" becomes "/opt/q/bin/", and the trailing slash is then dropped.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path out = std::filesystem::weakly_canonical(path, ec);
    if (ec) out = path.lexically_normal();
    // "/usr/bin/" and "/usr/bin" name the same folder.
    if (out.has_parent_path() && out.filename().empty()) out = out.parent_path();
    return out;
}

}  // namespace

Outcome minimize_when_idle(const AppHandle& app, bool force) {
    auto listed = app.state.task_service.with_lock(
        [](std::shared_ptr<task::TaskService>& service) { return service->repository().list_tasks(); });
    // A poisoned lock answers a fixed error text, and a store error answers that error's text.
    if (!listed) return fail(std::string(kTaskServiceLockPoisoned));
    if (!*listed) return fail(task::TaskServiceError(listed->error()).display());
    // Only the first due task matters; `force` skips the check but not the listing above.
    if (!force && first_due_task(listed->value(), app.clock.now_utc()) != nullptr) {
        return fail("Cannot minimize: a reminder is already due.");
    }
    return from_window(windows::minimize_all_windows(app));
}

// The result of making the overlay interactive is discarded, and the ready flag is set in every
// case.
Outcome frontend_ready(const AppHandle& app) {
    (void)windows::set_overlay_interactive(app, true);
    app.state.frontend_is_ready.store(true);
    return done();
}

Outcome overlay_ready(const AppHandle& app) {
    WindowAnswer ready = windows::mark_overlay_ready(app);
    // The flag is set only when marking succeeded and reported true; done is answered either way.
    if (ready && *ready) app.state.overlay_interactive.store(true);
    return done();
}

bool runs_from_install_dir(const std::filesystem::path& executable, const std::filesystem::path& installed_bin_dir) {
    // Empty paths answer false, so an empty parent cannot compare equal to an unset install
    // folder.
    if (executable.empty() || installed_bin_dir.empty()) return false;
    // For example, "/opt/q/bin/quillomore" has parent "/opt/q/bin", which matches an install
    // folder given as "/opt/q/bin/".
    return resolved(executable).parent_path() == resolved(installed_bin_dir);
}

Outcome is_running_from_bundle(const AppHandle& app) {
    // An override, when set, takes precedence over the running process's own path.
    std::filesystem::path executable = app.install.executable_override;
    if (executable.empty()) {
        std::error_code ec;
        // This is Linux's link to the running executable. On failure the path is cleared, so the
        // answer becomes false.
        executable = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) executable.clear();
    }
    return json::OrderedJson(runs_from_install_dir(executable, app.install.installed_bin_dir));
}

Outcome hide_main_window(const AppHandle& app) { return from_window(windows::hide_main_window(app)); }
Outcome show_main_window(const AppHandle& app) { return from_window(windows::show_main_window(app)); }
Outcome show_main_window_passive(const AppHandle& app) { return from_window(windows::show_main_window_passive(app)); }
Outcome show_main_window_critical(const AppHandle& app) { return from_window(windows::present_critical_overlay(app)); }

Outcome read_clipboard(const AppHandle& app) {
    std::optional<std::string> text = app.platform.clipboard.read_text();
    // No clipboard, or no text, answers done without a value. An empty text answers an empty
    // string.
    if (!text) return done();
    return json::OrderedJson(std::move(*text));
}

Outcome write_clipboard(const AppHandle& app, const std::string& text) {
    if (!app.platform.clipboard.write_text(text)) return fail("no pasteboard");
    return done();
}

}  // namespace quillomore::shell::commands
