// quillomore-bridge: the command layer with the real reminder core and the headless platform,
// driven line by line. Standard input: {"cmd": NAME, "args": ARGS} per line, or one of the
// shell's lines ({"pass": true}, {"menu": ID}, {"press": "main" | "ai"}, {"tray": true}).
// Standard output: the events and platform calls each line caused, then {"ok": ...} or
// {"err": ...}.

#include <iostream>
#include <memory>
#include <string>

#include "bridge_session.hpp"
#include "core/keychain/secret_service_accessor.hpp"
#include "core/memory/allocator_tuning.hpp"
#include "core/settings/settings_file.hpp"
#include "core/task/task_service.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/headless/shell_driver_lines.hpp"
#include "shell/commands/command_router.hpp"
#include "shell/tray/tray.hpp"
#include "shell/watcher/task_listing.hpp"
#include "shell/windows/windows.hpp"

using namespace quillomore;

int main() {
    tune_allocator();
    std::ios::sync_with_stdio(false);

    // The user's keyring when the session has one; the keyring module degrades on its own
    // when it cannot be reached.
    keychain::install_accessor(keychain::make_secret_service_accessor());

    auto opened = task::TaskService::create();
    if (!opened) {
        std::cerr << "failed to initialize task service: " << opened.error().debug_form() << '\n';
        return 101;
    }
    auto service = std::make_shared<task::TaskService>(std::move(opened).value());

    const AppSettings settings = read_settings();
    shell::AppState state(service, settings.global_shortcut, settings.ai_toggle_shortcut);
    headless::HeadlessPlatform platform;
    shell::AppHandle app{state, platform.platform(), SystemClock::instance(), shell::default_install_location(),
                         shell::tray::tray_refresh_hooks()};

    // The start-up steps the commands rely on: the window configured and the shortcuts held.
    (void)platform.windows.configure_main_window();
    (void)platform.windows.install_main_window_panel();
    if (auto registered = shell::windows::register_all_shortcuts(app, settings.global_shortcut, settings.ai_toggle_shortcut);
        !registered) {
        std::cerr << "global shortcut registration failed: " << registered.error().display() << '\n';
    }
    // The tray icon with its menu and first tooltip, and one watcher loop for the `pass` lines.
    headless::ShellDriverLines shell_lines(app, platform, shell::watcher::list_tasks_for_watcher);
    if (Status tray = shell_lines.set_up_tray(); !tray) {
        std::cerr << "tray icon could not be created: " << tray.error() << '\n';
        return 101;
    }
    platform.recorder.take();

    shell::CommandRouter router(app);
    bridge::BridgeSession session(app, platform, router);
    headless::add_shell_line_kinds<shell::CommandAnswer>(session, shell_lines);

    std::string line;
    while (std::getline(std::cin, line)) {
        for (const std::string& out : session.handle_line(line)) std::cout << out << '\n';
        std::cout.flush();
        if (auto code = session.exit_requested()) return *code;
    }
    return 0;
}
