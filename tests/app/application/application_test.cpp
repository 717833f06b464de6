// The application object over the headless platform: the order of start-up, what it does to
// the data folder, its fatal failures, and that the threads it starts have ended once it has
// shut down.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/application.hpp"
#include "core/settings/settings_file.hpp"
#include "platform/headless/headless_platform.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {
namespace {

// The data folder under the scoped home, where tests write settings before the application opens
// them.
std::filesystem::path data_dir(const ScopedHome& home) { return home.path() / ".quillomore"; }

void write_settings_text(const ScopedHome& home, const std::string& text) {
    std::filesystem::create_directories(data_dir(home));
    std::ofstream(data_dir(home) / "settings.json") << text;
}

// Turns the recorded entries into plain strings. Events become "event <name> <payload JSON>", for
// example event shortcut-conflict "CmdOrCtrl+Shift+Space"; other operations appear by name alone.
std::vector<std::string> operations(headless::Recorder& recorder) {
    std::vector<std::string> out;
    for (const headless::Recorded& r : recorder.take()) {
        out.push_back(r.kind == headless::Recorded::Kind::Event ? "event " + r.name + " " + r.payload.dump() : r.name);
    }
    return out;
}

// Captures what the process would write to standard error.
class CapturedStderr {
public:
    // Points std::cerr at the stringstream and restores the saved buffer on destruction, so nested
    // captures must end in reverse order.
    CapturedStderr() : previous_(std::cerr.rdbuf(buffer_.rdbuf())) {}
    ~CapturedStderr() { std::cerr.rdbuf(previous_); }
    std::string text() const { return buffer_.str(); }

private:
    std::stringstream buffer_;
    std::streambuf* previous_;
};

// A host whose event loop runs the setup step and then whatever the test asks for.
class TestHost final : public app::ApplicationHost {
public:
    // Records that the platform was started, which the fatal-failure cases use to tell how far
    // start-up got.
    Result<shell::Platform, std::string> start_platform(app::Application&) override {
        platform_started = true;
        return platform.platform();
    }
    // Runs setup itself and turns a setup failure into the application's setup message. It then
    // runs the test's hook and returns exit_code, which run_application is expected to pass
    // through.
    Result<int, std::string> run_event_loop(app::Application& application) override {
        if (Status set_up = application.setup(); !set_up) return err(app::failed_setup_message(set_up.error()));
        if (while_running) while_running(application);
        return exit_code;
    }
    void stop_taking_work() override { platform.ui.refuse_posts(true); }

    headless::HeadlessPlatform platform;
    bool platform_started = false;
    std::function<void(app::Application&)> while_running;
    int exit_code = 0;
};

TEST(ApplicationStartUp, SetsUpInOrderAndMovesTheLegacyQuietHours) {
    ScopedHome home;
    // Quiet hours in the flat legacy keys next to an empty rules list. Opening is expected to turn
    // them into one rule, with "weekends" becoming Sat and Sun.
    write_settings_text(home, R"({"global_shortcut": "Alt+K", "quiet_hours_start": "22:00", "quiet_hours_end": "07:00",
                                  "quiet_hours_days": "weekends", "quiet_hours_rules": []})");
    headless::HeadlessPlatform platform;
    app::ApplicationOptions options;
    options.start_watcher = false;

    auto opened = app::Application::open(options);
    ASSERT_TRUE(opened.ok());
    // The move is written before any platform exists.
    const AppSettings moved = read_settings();
    ASSERT_EQ(moved.quiet_hours_rules.size(), 1u);
    EXPECT_EQ(moved.quiet_hours_rules[0].days, (std::vector<std::string>{"Sat", "Sun"}));
    EXPECT_EQ(moved.quiet_hours_rules[0].start, "22:00");
    EXPECT_EQ(moved.quiet_hours_rules[0].end, "07:00");

    app::Application& application = **opened;
    ASSERT_TRUE(application.build(platform.platform()).ok());
    EXPECT_TRUE(operations(platform.recorder).empty()) << "building touches no platform part";
    ASSERT_TRUE(application.setup().ok());
    // The expected order is tray, then main window, then two window closes. The shortcuts are
    // cleared before Alt+K from the settings is registered.
    EXPECT_EQ(operations(platform.recorder),
              (std::vector<std::string>{"create_tray_icon", "set_tray_tooltip", "configure_main_window",
                                        "install_main_window_panel", "close_window_if_exists",
                                        "close_window_if_exists", "unregister_all_shortcuts", "register_shortcut"}));
    EXPECT_EQ(platform.shortcuts.registered(), (std::vector<std::string>{"Alt+K"}));
    EXPECT_EQ(application.application_menu().entries.size(), 1u);
}

// Without a settings file the application registers CmdOrCtrl+Shift+Space, and holding it
// elsewhere makes that fail. The run still returns 0 and the hook still runs; the conflict shows
// up as an event and as a line on standard error.
TEST(ApplicationStartUp, AShortcutHeldElsewhereIsAConflictAndStartUpGoesOn) {
    ScopedHome home;
    TestHost host;
    host.platform.shortcuts.hold_elsewhere("CmdOrCtrl+Shift+Space");
    bool ran = false;
    host.while_running = [&](app::Application&) { ran = true; };
    app::ApplicationOptions options;
    options.start_watcher = false;
    CapturedStderr errors;
    EXPECT_EQ(app::run_application(host, options), 0);
    EXPECT_TRUE(ran);
    bool conflict = false;
    for (const std::string& op : operations(host.platform.recorder)) {
        conflict = conflict || op == R"(event shortcut-conflict "CmdOrCtrl+Shift+Space")";
    }
    EXPECT_TRUE(conflict);
    EXPECT_NE(errors.text().find("global shortcut registration failed: global shortcut error: "), std::string::npos);
}

// Each case breaks start-up at a different stage and checks three things: the fatal exit status,
// the start of the stderr text, and whether start_platform was reached. The database and context
// failures stop before the platform starts; the tray failure comes after it.
TEST(ApplicationStartUp, FatalFailuresEndWithStatus101) {
    struct Case {
        const char* name;
        std::function<void(const ScopedHome&, TestHost&, app::ApplicationOptions&)> arrange;
        const char* message_start;
        bool platform_started;
    };
    const Case cases[] = {
        {"database cannot be opened",
         [](const ScopedHome& home, TestHost&, app::ApplicationOptions&) {
             // A directory where the database file belongs makes opening the database fail.
             std::filesystem::create_directories(data_dir(home) / "quillomore.db");
         },
         "failed to initialize task service: ", false},
        {"tray icon cannot be created",
         [](const ScopedHome&, TestHost& host, app::ApplicationOptions&) {
             host.platform.tray.fail_operation("create_tray_icon", "no tray here");
         },
         "failed to set up the application: no tray here", true},
        {"context cannot be built",
         [](const ScopedHome&, TestHost&, app::ApplicationOptions& options) {
             options.build_context = [] { return Status(err(std::string("bad table"))); };
         },
         "the generated application context failed during creation: bad table", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedHome home;
        TestHost host;
        app::ApplicationOptions options;
        options.start_watcher = false;
        c.arrange(home, host, options);
        CapturedStderr errors;
        EXPECT_EQ(app::run_application(host, options), app::kFatalExitStatus);
        // rfind with position 0 returns 0 only when the text starts with the expected message.
        EXPECT_EQ(errors.text().rfind(c.message_start, 0), 0u) << errors.text();
        EXPECT_EQ(host.platform_started, c.platform_started);
    }
}

TEST(ApplicationStartUp, TheContextIsBuiltOnALargeStack) {
    ScopedHome home;
    TestHost host;
    app::ApplicationOptions options;
    options.start_watcher = false;
    std::size_t stack = 0;
    // The hook measures the stack of whichever thread calls build_context. 8u * 1024 * 1024 is
    // 8388608 bytes.
    options.build_context = [&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        return Status{};
    };
    EXPECT_EQ(app::run_application(host, options), 0);
    EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(ApplicationShutDown, TheWatcherThreadIsStoppedAndJoined) {
    ScopedHome home;
    TestHost host;
    std::atomic<int> listings{0};
    app::ApplicationOptions options;
    // Counts every listing the watcher asks for. After shut-down the count must stop growing,
    // because a thread still running would keep calling this with a freed state.
    options.task_lister = [&](shell::AppState&) {
        ++listings;
        return std::optional<std::vector<task::TaskItem>>(std::vector<task::TaskItem>{});
    };
    const shell::watcher::DueWatcherThread* watcher = nullptr;
    host.while_running = [&](app::Application& application) {
        watcher = &application.watcher();
        EXPECT_TRUE(application.watcher().running());
        application.state().frontend_is_ready = true;
        // The first pass only waits for the page; the next one lists.
        for (int i = 0; i < 400 && listings.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(listings.load(), 1);
    };
    // A non-zero code that run_application must return unchanged once the hook ends.
    host.exit_code = 7;
    EXPECT_EQ(app::run_application(host, options), 7);
    (void)watcher;
    // The application is gone: a thread still running would list again with a freed state.
    const int after = listings.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(listings.load(), after);
}

TEST(ApplicationShutDown, WaitsForAnAiWorkerAndStartsNoNewOne) {
    ScopedHome home;
    headless::HeadlessPlatform platform;
    std::atomic<bool> parse_ended{false};
    app::ApplicationOptions options;
    options.start_watcher = false;
    // The parser sleeps 300 ms, so shut_down would return before parse_ended is set unless it
    // waits for the worker.
    options.ai_parser = [&](const std::string&) -> shell::Outcome {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        parse_ended = true;
        return shell::fail("too slow");
    };
    auto opened = app::Application::open(options);
    ASSERT_TRUE(opened.ok());
    app::Application& application = **opened;
    ASSERT_TRUE(application.build(platform.platform()).ok());

    const shell::CallOrigin page{"main", true, "quillomore://localhost/index.html"};
    auto parsed = json::parse_strict(R"({"cmd": "ai_parse_reminder", "args": {"text": "call mum"}})");
    ASSERT_TRUE(parsed.ok());
    // Replies may run after this scope's locals are gone (the platform drains its queue last),
    // so they own what they write to.
    auto answers = std::make_shared<std::atomic<int>>(0);
    application.bridge().handle(*parsed, page, [answers](shell::CommandAnswer) { ++*answers; });

    // Posting is refused before shut_down, as stop_taking_work does in a real run, so late replies
    // are not queued to the UI.
    platform.ui.refuse_posts(true);
    application.shut_down();
    EXPECT_TRUE(parse_ended.load()) << "shut_down returned while the worker still ran";

    auto late = std::make_shared<shell::CommandAnswer>();
    // After shut-down the request must be answered with a failure instead of starting a worker.
    // The answer is checked without waiting, so it has to arrive before handle returns.
    application.bridge().handle(*parsed, page, [late](shell::CommandAnswer a) { *late = std::move(a); });
    EXPECT_FALSE(late->ok);
    EXPECT_EQ(late->value["message"], "AI request could not be started");
}

}  // namespace
}  // namespace quillomore::testing
