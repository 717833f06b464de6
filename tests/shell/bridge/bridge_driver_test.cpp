// Whole conversations with the quillomore-bridge driver, run as a separate process in a
// throw-away HOME.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/bridge/bridge_process.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {
namespace {

// Each test gets a fresh ScopedHome. talk runs the bridge in it with the given input lines, and
// the BridgeRun holds the exit status, output lines and error text that the tests check.
class BridgeDriverTest : public ::testing::Test {
protected:
    BridgeRun talk(const std::vector<std::string>& input) { return run_bridge(home.path(), input); }

    ScopedHome home;
};

TEST_F(BridgeDriverTest, AnswersEveryLineInOrderAndEndsWithStatusZero) {
    // Thirteen input lines give 17 output lines: frontend_ready, show_main_window, write_clipboard
    // and read_clipboard each print a `ui` line before their answer.
    const BridgeRun c = talk({
        R"({"cmd":"list_tasks"})",
        R"({"cmd":"frontend_ready"})",
        R"({"cmd":"show_main_window"})",
        R"({"cmd":"create_timed_task","args":{"title":"Stretch","dueAtIso":"2001-01-01T00:00:00Z"}})",
        R"({"cmd":"minimize_when_idle","args":{"force":false}})",
        "not json",
        R"([1,2])",
        R"({"args":{}})",
        R"({"cmd":7})",
        R"({"cmd":"snooze_task","args":{"id":"x","minutes":5.5}})",
        R"({"cmd":"write_clipboard","args":{"text":"hi"}})",
        R"({"cmd":"read_clipboard"})",
        R"({"cmd":"Frontend_ready"})",
    });
    EXPECT_EQ(c.exit_status, 0);
    // PrintToString shows every line when the count differs.
    ASSERT_EQ(c.lines.size(), 17u) << ::testing::PrintToString(c.lines);
    EXPECT_EQ(c.lines[0], R"({"ok":[]})");
    EXPECT_EQ(c.lines[1], R"({"ui":"set_overlay_interactive"})");
    EXPECT_EQ(c.lines[2], R"({"ok":null})");
    EXPECT_EQ(c.lines[3], R"({"ui":"show_main_window"})");
    EXPECT_EQ(c.lines[4], R"({"ok":null})");
    // The task id is generated, so only the start of the answer is compared.
    EXPECT_EQ(c.lines[5].rfind(R"({"ok":{"id":")", 0), 0u) << c.lines[5];
    // The task created just before fell due in 2001, so a reminder is due and minimizing is
    // refused.
    EXPECT_EQ(c.lines[6], R"({"err":"Cannot minimize: a reminder is already due."})");
    EXPECT_EQ(c.lines[7].rfind(R"({"err":"line is not JSON: )", 0), 0u) << c.lines[7];
    EXPECT_EQ(c.lines[8], R"({"err":"line must be a JSON object, found sequence"})");
    // A line without any of the listed keys is refused, and the message names them all.
    EXPECT_EQ(c.lines[9], R"({"err":"line holds none of `cmd`, `menu`, `pass`, `press`, `tray`"})");
    EXPECT_EQ(c.lines[10], R"({"err":"`cmd` must be a string, found integer `7`"})");
    // The fractional minutes value is refused because the argument must be an integer.
    EXPECT_EQ(c.lines[11],
              R"({"err":"invalid args `minutes` for command `snooze_task`: invalid type: floating point `5.5`, expected i64"})");
    EXPECT_EQ(c.lines[12], R"({"ui":"write_clipboard"})");
    EXPECT_EQ(c.lines[13], R"({"ok":null})");
    EXPECT_EQ(c.lines[14], R"({"ui":"read_clipboard"})");
    EXPECT_EQ(c.lines[15], R"({"ok":"hi"})");
    // Command names are case-sensitive.
    EXPECT_EQ(c.lines[16], R"({"err":"Command Frontend_ready not found"})");
}

TEST_F(BridgeDriverTest, TaskChangesShowTheirEventsBeforeTheAnswerAndPersist) {
    const BridgeRun first = talk({
        R"({"cmd":"create_timed_task","args":{"title":"Call","dueAtIso":"2001-01-01T00:00:00Z"}})",
    });
    ASSERT_EQ(first.lines.size(), 1u);
    // Takes the 36 characters after `"id":"`; the id is assumed to be a hyphenated UUID of that
    // length.
    const std::string id = first.lines[0].substr(first.lines[0].find("\"id\":\"") + 6, 36);
    const BridgeRun second = talk({
        R"({"cmd":"snooze_task","args":{"id":")" + id + R"(","minutes":60}})",
        R"({"cmd":"complete_task","args":{"id":")" + id + R"("}})",
        R"({"cmd":"set_global_shortcut","args":{"shortcut":"Ctrl+Alt+Q"}})",
        R"({"cmd":"get_global_shortcut"})",
    });
    EXPECT_EQ(second.exit_status, 0);
    ASSERT_EQ(second.lines.size(), 9u) << ::testing::PrintToString(second.lines);
    EXPECT_EQ(second.lines[0], R"({"event":"app-mode","payload":"ambient"})");
    EXPECT_NE(second.lines[1].find(R"("snooze_count_today":1,)"), std::string::npos) << second.lines[1];
    EXPECT_EQ(second.lines[2], R"({"event":"app-mode","payload":"ambient"})");
    EXPECT_EQ(second.lines[4], R"({"ui":"unregister_all_shortcuts"})");
    EXPECT_EQ(second.lines[5], R"({"ui":"register_shortcut"})");
    EXPECT_EQ(second.lines[6], R"({"event":"shortcut-updated","payload":"Ctrl+Alt+Q"})");
    EXPECT_EQ(second.lines[7], R"({"ok":null})");
    EXPECT_EQ(second.lines[8], R"({"ok":"Ctrl+Alt+Q"})");
    // A new process in the same home answers with the stored shortcut, so the setting survived the
    // first process.
    const BridgeRun third = talk({R"({"cmd":"get_global_shortcut"})"});
    EXPECT_EQ(third.lines, (std::vector<std::string>{R"({"ok":"Ctrl+Alt+Q"})"})) << "read back from settings.json";
}

TEST_F(BridgeDriverTest, AnOversizedMessageIsRefusedWholeAndBadValuesAreQuotedShort) {
    // huge holds 2 MiB, over the 1048576-byte limit; big holds 900000 bytes, under it, so those
    // lines are parsed and their bad values quoted.
    const std::string huge(std::size_t{2} << 20, 'x');
    const std::string big(900'000, 'y');
    const std::string oversized = R"({"cmd":"create_task","args":{"task":{"title":")" + huge + R"(","kind":"Note"}}})";
    const BridgeRun run = talk({
        oversized,
        R"({"cmd":"snooze_task","args":{"id":"a","minutes":")" + big + R"("}})",
        R"({"cmd":"list_tasks","args":)" + big,
        R"({"cmd":")" + big + R"("})",
        R"({"cmd":"list_tasks"})",
    });
    EXPECT_EQ(run.exit_status, 0);
    ASSERT_EQ(run.lines.size(), 5u);
    // The size reported is the byte count of the whole line.
    EXPECT_EQ(run.lines[0], R"({"err":"message of )" + std::to_string(oversized.size()) +
                                R"( bytes refused: a message may hold at most 1048576 bytes"})");
    const std::string prefix(64, 'y');
    // A bad string value is quoted as its first 64 characters followed by `...`.
    EXPECT_EQ(run.lines[1], R"({"err":"invalid args `minutes` for command `snooze_task`: invalid type: string \")" + prefix +
                                R"(...\", expected i64"})");
    // The args value is cut short and is not valid JSON, so only the length of the error is
    // bounded.
    EXPECT_LT(run.lines[2].size(), 300u) << run.lines[2].substr(0, 300);
    EXPECT_EQ(run.lines[3], R"({"err":"Command )" + prefix + R"(... not found"})");
    // The oversized create_task stored nothing.
    EXPECT_EQ(run.lines[4], R"({"ok":[]})") << "nothing was stored";
}

TEST_F(BridgeDriverTest, AStoreThatCannotBeOpenedEndsStartUpNamingItsCause) {
    // Garbage where the database file belongs; start-up fails before answering, with no output
    // lines and the cause on the error stream.
    std::filesystem::create_directories(home.path() / ".quillomore");
    std::ofstream(home.path() / ".quillomore" / "quillomore.db")
        << "definitely not an SQLite file but long enough to be read as one";
    const BridgeRun run = talk({R"({"cmd":"list_tasks"})"});
    EXPECT_EQ(run.exit_status, 101);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.error_text, "failed to initialize task service: Repo(Database(\"file is not a database\"))\n");
}

}  // namespace
}  // namespace quillomore::testing
