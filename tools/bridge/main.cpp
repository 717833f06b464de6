// quillomore-bridge: the command layer with the real reminder core and the headless platform,
// driven line by line. Standard input: {"cmd": NAME, "args": ARGS} per line, or one of the
// shell's lines ({"pass": true}, {"menu": ID}, {"press": "main" | "ai"}, {"tray": true}).
// Standard output: the events and platform calls each line caused, then {"ok": ...} or
// {"err": ...}.
//
// It starts like the desktop application, through the same application object; its event
// loop is the line loop, and its `pass` lines stand in for the watcher's thread.

#include <iostream>
#include <optional>
#include <string>

#include "app/application.hpp"
#include "bridge_session.hpp"
#include "core/keychain/secret_service_accessor.hpp"
#include "core/memory/allocator_tuning.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/headless/shell_driver_lines.hpp"
#include "shell/watcher/task_listing.hpp"

using namespace quillomore;

namespace {

class DriverHost final : public app::ApplicationHost {
public:
    Result<shell::Platform, std::string> start_platform(app::Application&) override { return platform_.platform(); }

    Result<int, std::string> run_event_loop(app::Application& application) override {
        if (Status set_up = application.setup(); !set_up) return err(app::failed_setup_message(set_up.error()));
        // What start-up did is not part of any conversation.
        platform_.recorder.take();

        headless::ShellDriverLines shell_lines(application.handle(), platform_, shell::watcher::list_tasks_for_watcher);
        bridge::BridgeSession session(platform_, application.bridge());
        headless::add_shell_line_kinds<shell::CommandAnswer>(session, shell_lines);

        std::string line;
        while (std::getline(std::cin, line)) {
            for (const std::string& out : session.handle_line(line)) std::cout << out << '\n';
            std::cout.flush();
            if (auto code = session.exit_requested()) return *code;
        }
        return 0;
    }

    void stop_taking_work() override { platform_.ui.refuse_posts(true); }

private:
    headless::HeadlessPlatform platform_;
};

}  // namespace

int main() {
    tune_allocator();
    std::ios::sync_with_stdio(false);

    // The user's keyring when the session has one; the keyring module degrades on its own
    // when it cannot be reached.
    keychain::install_accessor(keychain::make_secret_service_accessor());

    DriverHost host;
    app::ApplicationOptions options;
    options.start_watcher = false;
    return app::run_application(host, std::move(options));
}
