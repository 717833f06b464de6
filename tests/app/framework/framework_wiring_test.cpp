// The context and the add-ons joined to the application object over the headless platform:
// page calls go through the real bridge handler, its permission check and the add-ons.

#include "app/framework/framework_wiring.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_platform.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::app {
namespace {

// The origin most calls use. Its middle field true marks a top-level page; false makes the call
// come from an embedded frame, as the open_url case shows.
const shell::CallOrigin kMainPage{"main", true, "quillomore://localhost/index.html"};

// Runs the setup step, starts the add-ons and then whatever the test asks for.
class WiredHost final : public ApplicationHost {
public:
    // Only a reference to the wiring is kept, so the wiring must outlive the host.
    explicit WiredHost(FrameworkWiring& wiring) : wiring_(wiring) {}
    Result<shell::Platform, std::string> start_platform(Application&) override {
        // Records whether the wiring had already built its context when the platform was asked
        // for; the first test expects it had.
        context_before_platform = wiring_.context() != nullptr;
        return platform.platform();
    }
    // Setup must succeed before the add-ons start, and the test body runs only after both, so page
    // calls always meet started add-ons. A failed setup is reported through failed_setup_message.
    Result<int, std::string> run_event_loop(Application& app) override {
        if (Status set_up = app.setup(); !set_up) return err(failed_setup_message(set_up.error()));
        if (Status started = wiring_.start(app); !started) return err(started.error());
        if (while_running) while_running(app);
        return 0;
    }
    void stop_taking_work() override {
        platform.ui.refuse_posts(true);
        wiring_.stop();
    }

    headless::HeadlessPlatform platform;
    std::function<void(Application&)> while_running;
    bool context_before_platform = false;

private:
    FrameworkWiring& wiring_;
};

// Each test gets its own home and config root, and a wiring whose URL launcher only records
// addresses. Member order matters: xdg uses home's path and host binds to wiring, so home and
// wiring are declared first.
class FrameworkWiringTest : public ::testing::Test {
protected:
    testing::ScopedHome home;
    testing::ScopedEnv xdg{"XDG_CONFIG_HOME", (home.path() / "config").string()};
    std::vector<std::string> launched;
    // The launcher accepts every address it is given, so launched lists exactly the addresses that
    // passed the opener's checks.
    FrameworkWiring wiring{FrameworkWiringOptions{[this](const std::string& url) -> Status {
                                                       launched.push_back(url);
                                                       return {};
                                                   },
                                                   {}, nullptr}};
    WiredHost host{wiring};

    // The file watcher is turned off, and the wiring's configure is applied to the options before
    // run_application starts the host.
    int run(std::function<void(Application&)> while_running) {
        ApplicationOptions options;
        options.start_watcher = false;
        wiring.configure(options);
        host.while_running = std::move(while_running);
        return run_application(host, options);
    }

    // One page message through the application's bridge; answers its envelope text.
    std::string page_call(Application& app, const std::string& message, const shell::CallOrigin& origin = kMainPage) {
        std::optional<std::string> answer;
        // handle_text may answer later on the UI loop. The loop is therefore pumped until the
        // callback fires or ten seconds pass; a missing answer fails the expectation and yields
        // "no answer".
        app.bridge().handle_text(message, origin, [&](shell::CommandAnswer a) { answer = a.envelope_text(); });
        EXPECT_TRUE(host.platform.ui.run_until([&] { return answer.has_value(); }, std::chrono::seconds(10))) << message;
        return answer.value_or("no answer");
    }
};

TEST_F(FrameworkWiringTest, PageCallsAreCheckedThenCarriedOut) {
    const int status = run([&](Application& app) {
        // Commands the application never granted are refused by the permission check before any
        // add-on sees them.
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:process|exit","args":{"code":0}})"),
                  R"({"err":"plugin:process|exit is not allowed: the application grants no such command"})");
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:global-shortcut|register","args":{"shortcut":"Alt+K"}})"),
                  R"({"err":"plugin:global-shortcut|register is not allowed: the application grants no such command"})");
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:opener|open_url","args":{"url":"file:///etc/passwd"}})"),
                  R"({"err":"open_url refused: only mailto:, tel:, http:// and https:// addresses may be opened"})");
        // The same allowed address is refused once the origin's top-level flag is false.
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:opener|open_url","args":{"url":"https://example.org"}})",
                            {"main", false, "quillomore://localhost/index.html"}),
                  R"({"err":"plugin:opener|open_url is not allowed from an embedded frame"})");
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:opener|open_url","args":{"url":"https://example.org"}})"),
                  R"({"ok":null})");
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:autostart|is_enabled"})"), R"({"ok":false})");
        // This build has no update server: no update, and no network.
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:updater|check","args":{}})"), R"({"ok":null})");
        // The page's links take the same scope.
        app.url_opener()("javascript:alert(1)");
        app.url_opener()("mailto:help@example.org");
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(host.context_before_platform);
    // launched holds just the two addresses that passed the scope. No restart was asked for, and
    // finish returns 0 for this run.
    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org", "mailto:help@example.org"}));
    EXPECT_FALSE(wiring.restart_requested());
    EXPECT_EQ(wiring.finish(status), 0);
}

TEST_F(FrameworkWiringTest, RestartEndsTheLoopUnlessAReminderIsUp) {
    run([&](Application& app) {
        // With the critical-alert flag set, restart is refused and the platform records no exit
        // code. Once the flag is cleared, restart succeeds, ends the loop with exit code 0, and
        // the wiring reports that a restart was requested.
        app.state().critical_alert_active = true;
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:process|restart"})"),
                  R"({"err":"restart refused: a reminder is showing or an AI parse is running"})");
        EXPECT_FALSE(host.platform.lifecycle.exit_code().has_value());
        app.state().critical_alert_active = false;
        EXPECT_EQ(page_call(app, R"({"cmd":"plugin:process|restart"})"), R"({"ok":null})");
        EXPECT_EQ(host.platform.lifecycle.exit_code(), 0);
    });
    EXPECT_TRUE(wiring.restart_requested());
}

}  // namespace
}  // namespace quillomore::app
