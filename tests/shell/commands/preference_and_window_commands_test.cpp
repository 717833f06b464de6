#include "core/keychain/keychain.hpp"
#include "shell/commands/window_commands.hpp"
#include "shell/router_fixture.hpp"

namespace quillomore::testing {
namespace {

// One setter case: the raw JSON number text that is sent, and the text expected back both from the
// setter and from its getter.
struct Clamp {
    const char* setter;
    const char* value;
    const char* stored;
};

// The table fixes each clamp range. Content transparency is held to 0.15–0.8 (0.1 becomes 0.15 and
// 0.95 becomes 0.8), veil to 0–1, and background is capped at 0.8. Snooze minutes are held to
// 1–240, so the i64 maximum also becomes 240. Very small values keep their exponent form, for
// example 0.00001 answers "1e-5".
TEST_F(RouterTest, SettersClampAndAnswerWhatTheyStored) {
    const Clamp cases[] = {
        {"set_content_transparency", "0.1", "0.15"},   {"set_content_transparency", "0.95", "0.8"},
        {"set_content_transparency", "0.38", "0.38"},  {"set_veil_transparency", "-0.5", "0.0"},
        {"set_veil_transparency", "1.5", "1.0"},       {"set_background_transparency", "0.9", "0.8"},
        {"set_default_snooze_minutes", "0", "1"},      {"set_default_snooze_minutes", "-7", "1"},
        {"set_default_snooze_minutes", "241", "240"},  {"set_default_snooze_minutes", "9223372036854775807", "240"},
        {"set_default_snooze_minutes", "15", "15"},    {"set_veil_transparency", "1e-7", "1e-7"},
        {"set_veil_transparency", "0.00001", "1e-5"},
    };
    for (const Clamp& c : cases) {
        EXPECT_EQ(ok(c.setter, std::string(R"({"value":)") + c.value + "}"), c.stored) << c.setter << " " << c.value;
        // The getter name comes from dropping "set" and keeping the rest, so set_veil_transparency
        // becomes "get" + "_veil_transparency".
        const std::string getter = "get" + std::string(c.setter).substr(3);
        // A stored veil of 0.0 is skipped here because its getter answers a different value, as
        // checked at the end of the test.
        if (std::string(c.setter) != "set_veil_transparency" || std::string(c.stored) != "0.0") {
            EXPECT_EQ(ok(getter), c.stored) << getter;
        }
    }
    std::ifstream file(data_file("settings.json"));
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The settings file is expected to hold the same short exponent form the setter answered.
    EXPECT_NE(written.find(R"("veil_transparency": 1e-5,)"), std::string::npos) << written;
    // A stored veil of exactly 0.0 reads as the background value.
    ok("set_veil_transparency", R"({"value":0})");
    // The background was clamped to 0.8 earlier in this test, so that is the value a zero veil
    // reads back.
    EXPECT_EQ(ok("get_veil_transparency"), "0.8");
}

// Accountability mode stays off unless the snooze count is shown. Turning the count off also
// clears the mode, and turning the count back on does not bring the mode back.
TEST_F(RouterTest, AccountabilityModeNeedsTheVisibleCount) {
    EXPECT_EQ(ok("set_accountability_mode", R"({"value":true})"), R"({"showSnoozeCount":false,"accountabilityMode":false})");
    EXPECT_EQ(ok("set_show_snooze_count", R"({"value":true})"), R"({"showSnoozeCount":true,"accountabilityMode":false})");
    EXPECT_EQ(ok("set_accountability_mode", R"({"value":true})"), R"({"showSnoozeCount":true,"accountabilityMode":true})");
    EXPECT_EQ(ok("set_show_snooze_count", R"({"value":false})"), R"({"showSnoozeCount":false,"accountabilityMode":false})");
    EXPECT_EQ(ok("set_show_snooze_count", R"({"value":true})"), R"({"showSnoozeCount":true,"accountabilityMode":false})");
    EXPECT_EQ(ok("get_snooze_controls"), R"({"showSnoozeCount":true,"accountabilityMode":false})");
}

// The shortcut is normalised: spaces around each part are dropped, "command" becomes "CmdOrCtrl",
// and other parts keep their case ("shift" stays lower). The order is unregister all, register,
// then announce.
TEST_F(RouterTest, SetGlobalShortcutRegistersStoresWritesAndAnnounces) {
    EXPECT_EQ(ok("set_global_shortcut", R"({"shortcut":" command + shift + K "})"), "null");
    EXPECT_EQ(log(), (std::vector<std::string>{"ui unregister_all_shortcuts", "ui register_shortcut",
                                              R"(event shortcut-updated "CmdOrCtrl+shift+K")"}));
    EXPECT_EQ(ok("get_global_shortcut"), R"("CmdOrCtrl+shift+K")");
    EXPECT_EQ(headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+shift+K"}));
    std::ifstream file(data_file("settings.json"));
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find(R"("global_shortcut": "CmdOrCtrl+shift+K")"), std::string::npos) << written;
}

// The AI toggle is set first so the restored state is a pair. Discarding the log keeps only the
// refused call's event. After the refusal, the main shortcut is back at its default and both
// shortcuts are registered again.
TEST_F(RouterTest, ARefusedMainShortcutPutsThePreviousPairBack) {
    ASSERT_EQ(ok("set_ai_toggle_shortcut", R"({"shortcut":"Alt+K"})"), "null");
    (void)log();
    headless.shortcuts.hold_elsewhere("Ctrl+Alt+T");
    EXPECT_EQ(error("set_global_shortcut", R"({"shortcut":"Ctrl+Alt+T"})"),
              "global shortcut error: `Ctrl+Alt+T` is already taken by another application");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(shortcut-conflict "Ctrl+Alt+T")"}));
    EXPECT_EQ(ok("get_global_shortcut"), R"("CmdOrCtrl+Shift+Space")");
    EXPECT_EQ(headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+Shift+Space", "Alt+K"}));
}

// An unknown key is still stored and announced as a conflict, but only the main shortcut is
// registered. Text made only of spaces and a no-break space counts as empty and clears the toggle.
TEST_F(RouterTest, TheAiToggleIsStoredBeforeItIsRegistered) {
    EXPECT_EQ(error("set_ai_toggle_shortcut", R"({"shortcut":"Alt+Nope"})"),
              "global shortcut error: unknown key `Nope` in shortcut `Alt+Nope`");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(shortcut-conflict "Alt+Nope")"}));
    EXPECT_EQ(ok("get_ai_toggle_shortcut"), R"("Alt+Nope")");
    EXPECT_EQ(headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+Shift+Space"}));
    EXPECT_EQ(ok("set_ai_toggle_shortcut", "{\"shortcut\":\" \\u00a0 \"}"), "null");
    EXPECT_EQ(ok("get_ai_toggle_shortcut"), R"("")");
    EXPECT_EQ(headless.shortcuts.registered(), (std::vector<std::string>{"CmdOrCtrl+Shift+Space"}));
}

// overlay_ready before any critical show leaves the overlay non-interactive. After a show, it
// becomes interactive. The next critical show then logs mark_overlay_ready before presenting, with
// no overlay-surfaced event. Hiding resets interactivity.
TEST_F(RouterTest, ReadinessAndTheOverlay) {
    EXPECT_EQ(ok("overlay_ready"), "null");
    EXPECT_FALSE(state->overlay_interactive) << "a hidden panel is not made interactive";
    EXPECT_EQ(ok("frontend_ready"), "null");
    EXPECT_TRUE(state->frontend_is_ready);
    (void)log();
    EXPECT_EQ(ok("show_main_window_critical"), "null");
    EXPECT_EQ(log(), (std::vector<std::string>{"ui present_critical_overlay_on_main", "event overlay-surfaced null"}));
    EXPECT_EQ(ok("overlay_ready"), "null");
    EXPECT_TRUE(state->overlay_interactive);
    ok("show_main_window_critical");
    EXPECT_EQ(log(), (std::vector<std::string>{"ui mark_overlay_ready", "ui present_critical_overlay_on_main"}));
    EXPECT_EQ(ok("hide_main_window"), "null");
    EXPECT_FALSE(state->overlay_interactive);
    headless.windows.remove_main_window();
    EXPECT_EQ(error("show_main_window_passive"), "main window is not available");
    EXPECT_EQ(ok("frontend_ready"), "null") << "readiness never fails";
    headless.ui.refuse_posts(true);
    EXPECT_EQ(error("show_main_window_critical"), "GTK error: the UI thread does not take jobs");
}

// Reading before any write answers null, while a written empty text reads back as "" rather than
// null. When the clipboard is unavailable, writes fail with a fixed text and reads answer null.
TEST_F(RouterTest, Clipboard) {
    EXPECT_EQ(ok("read_clipboard"), "null");
    EXPECT_EQ(ok("write_clipboard", R"({"text":""})"), "null");
    EXPECT_EQ(ok("read_clipboard"), R"("")");
    EXPECT_EQ(ok("write_clipboard", R"({"text":"héllo"})"), "null");
    EXPECT_EQ(headless.clipboard.text(), "héllo");
    headless.clipboard.set_available(false);
    EXPECT_EQ(error("write_clipboard", R"({"text":"x"})"), "no pasteboard");
    EXPECT_EQ(ok("read_clipboard"), "null");
}

// runs_from_install_dir(executable, directory) compares the executable's folder with the
// directory. A ".." that leads back into it and a trailing slash both still match. A subfolder or
// an empty path does not.
TEST_F(RouterTest, RunsFromTheInstallDirOnly) {
    EXPECT_EQ(ok("is_running_from_bundle"), "true");
    using shell::commands::runs_from_install_dir;
    EXPECT_TRUE(runs_from_install_dir("/opt/q/bin/../bin/quillomore", "/opt/q/bin/"));
    EXPECT_FALSE(runs_from_install_dir("/home/me/src/build/test/bin/quillomore", "/usr/local/bin"));
    EXPECT_FALSE(runs_from_install_dir("/usr/local/bin/sub/quillomore", "/usr/local/bin"));
    EXPECT_FALSE(runs_from_install_dir("", "/usr/local/bin"));
}

// The fixture clock plus 600 seconds reads 12:10, so "now" is 12:00 UTC, inside the 11:00–13:00
// rule, and the set answer starts with active true. That answer carries status only, without the
// rules key. Rules given as an object instead of an array are refused.
TEST_F(RouterTest, QuietHoursAndTheNotificationsSnooze) {
    EXPECT_EQ(ok("get_quiet_hours"), R"({"active":false,"active_rules":[],"rule_stati":[],"rules":[]})");
    const std::string set = ok("set_quiet_hours", R"({"rules":[{"start":"11:00","end":"13:00"}]})");
    EXPECT_EQ(set.find("\"rules\""), std::string::npos) << set;
    EXPECT_EQ(set.rfind(R"({"active":true)", 0), 0u) << set;
    EXPECT_EQ(error("set_quiet_hours", R"({"rules":{}})").rfind("invalid args `rules` for command `set_quiet_hours`: ", 0), 0u);
    EXPECT_EQ(ok("get_notifications_snooze_until"), "null");
    state->notifications_snooze_until.store(*add_seconds(clock.now_utc(), 600));
    EXPECT_EQ(ok("get_notifications_snooze_until"), R"("2026-03-10T12:10:00+00:00")");
    (void)log();
    EXPECT_EQ(ok("clear_notifications_snooze"), "null");
    EXPECT_EQ(events(), (std::vector<std::string>{R"(notifications-snooze "")"}));
    EXPECT_EQ(ok("get_notifications_snooze_until"), "null");
}

}  // namespace
}  // namespace quillomore::testing

namespace quillomore::testing {
namespace {

// Removing the keychain accessor leaves no keyring. An enabled flag given as text is refused
// before the core is reached.
TEST_F(RouterTest, AiConfigurationAndParseReachTheCore) {
    keychain::install_accessor(nullptr);
    const std::string config = error("set_ai_config", R"({"config":{"enabled":"yes"}})");
    EXPECT_EQ(config.rfind("invalid args `config` for command `set_ai_config`: ", 0), 0u) << config;
    // This router is built without a provider function, unlike the fixture's router and the
    // throwing one below, so the parse goes to the core.
    shell::CommandRouter real(handle());
    auto replies = std::make_shared<ReplyLog>();
    real.dispatch("ai_parse_reminder", *json::parse_strict(R"({"text":"call mum"})"), recording_reply(replies));
    // The reply arrives through the headless UI thread, so that thread is run until a reply exists
    // or 25 seconds pass.
    headless.ui.run_until([replies] { return replies->count() > 0; }, std::chrono::seconds(25));
    ASSERT_EQ(replies->count(), 1u);
    const shell::CommandAnswer a = replies->first();
    EXPECT_FALSE(a.ok);
    // No keyring and no configuration: the core's failure object, answered without a network call.
    ASSERT_TRUE(a.value.is_object());
    EXPECT_TRUE(a.value["message"].is_string());
}

}  // namespace
}  // namespace quillomore::testing
