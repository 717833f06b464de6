/*
 * Tests for the quiet-hours commands and the legacy move, run against the settings file in the
 * fixture's data folder. set_quiet_hours stores the whole rule list through the settings writer
 * and answers the state at the clock's time, and get_quiet_hours reads the rules back;
 * quiet_hours_state_to_json renders either answer, with a "rules" member only in the get answer.
 * read_quiet_hours_rules turns a parsed argument into rules and refuses malformed input with one
 * exact message. migrate_legacy_quiet_hours turns the old start, end and days keys of a read
 * record into one rule and reports whether it wrote one. Failing writes are forced through
 * set_write_fault_hook_for_tests, which each test clears again.
 */
#include "core/quiet_hours/quiet_hours_commands.hpp"

#include <gtest/gtest.h>

#include "core/common/atomic_file.hpp"
#include "core/quiet_hours/legacy_quiet_hours.hpp"
#include "core/quiet_hours/pinned_zone.hpp"
#include "core/settings/settings_file.hpp"
#include "core/settings/settings_fixture.hpp"

namespace quillomore {
namespace {

// zone_ is declared before clock_, so the zone is already pinned when local_instant computes the
// clock's instant; members are initialised in declaration order.
class QuietHoursCommandsTest : public testing::DataFolderTest {
protected:
    testing::PinnedZone zone_{"Europe/Berlin"};
    FixedClock clock_{testing::local_instant(2024, 3, 8, 23, 15)};  // a Friday evening
};

// With no rules stored nothing is active; the get answer carries an empty "rules" member, while
// the set answer has none.
TEST_F(QuietHoursCommandsTest, EmptyListAnswersNothingActive) {
    EXPECT_EQ(quiet_hours_state_to_json(get_quiet_hours(clock_)).dump(),
              R"({"active":false,"active_rules":[],"rule_stati":[],"rules":[]})");
    auto set = set_quiet_hours({}, clock_);
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(quiet_hours_state_to_json(*set).dump(), R"({"active":false,"active_rules":[],"rule_stati":[]})");
    EXPECT_TRUE(read_settings().quiet_hours_rules.empty());
}

// At Friday 23:15, rule 0 (Fri, 22:00 to 07:00) is active and reports its end. Rule 1 has no start
// and is incomplete. Rule 2 needs Saturday and the 8th at once, and the 8th is a Friday, so it is
// inactive.
TEST_F(QuietHoursCommandsTest, SetStoresEveryRuleAndBothCommandsAnswerTheirState) {
    const std::vector<QuietHoursRule> rules = {
        {{"Fri"}, {}, "22:00", "07:00"},
        {{}, {}, "", "07:00"},
        {{"sat"}, {8}, "23:00", "23:30"},
    };
    auto set = set_quiet_hours(rules, clock_);
    ASSERT_TRUE(set.ok()) << set.error();
    EXPECT_EQ(quiet_hours_state_to_json(*set).dump(),
              R"({"active":true,"active_rules":[{"end":"07:00","index":0}],)"
              R"("rule_stati":[{"end":"07:00","index":0,"status":"active"},)"
              R"({"end":null,"index":1,"status":"incomplete"},{"end":null,"index":2,"status":"inactive"}]})");
    // The stored list equals the argument exactly, incomplete rules included.
    EXPECT_EQ(read_settings().quiet_hours_rules, rules) << "incomplete rules are stored too";

    // At Saturday 06:59, rule 0 is still inside the night that began Friday 22:00, and rule 2
    // stays inactive because the 9th is not in its dates. The dumped members come out in
    // alphabetical key order.
    clock_.set(testing::local_instant(2024, 3, 9, 6, 59));  // Saturday morning: Friday's night still runs
    EXPECT_EQ(quiet_hours_state_to_json(get_quiet_hours(clock_)).dump(),
              R"({"active":true,"active_rules":[{"end":"07:00","index":0}],)"
              R"("rule_stati":[{"end":"07:00","index":0,"status":"active"},)"
              R"({"end":null,"index":1,"status":"incomplete"},{"end":null,"index":2,"status":"inactive"}],)"
              R"("rules":[{"dates":[],"days":["Fri"],"end":"07:00","start":"22:00"},)"
              R"({"dates":[],"days":[],"end":"07:00","start":""},)"
              R"({"dates":[8],"days":["sat"],"end":"23:30","start":"23:00"}]})");
}

TEST_F(QuietHoursCommandsTest, AFailedWriteAnswersTheWritersTextAndKeepsTheOldRules) {
    const std::vector<QuietHoursRule> old_rules = {{{}, {}, "22:00", "07:00"}};
    ASSERT_TRUE(set_quiet_hours(old_rules, clock_).ok());

    // A hook that refuses every write fails the store, and the answer's error is the writer's own
    // message.
    set_write_fault_hook_for_tests([](std::size_t) { return false; });
    auto set = set_quiet_hours({}, clock_);
    // The hook is cleared before the assertions, so a failing ASSERT cannot return while it is
    // still installed.
    set_write_fault_hook_for_tests(nullptr);

    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "Failed to persist settings: No space left on device");
    // The failed set leaves the earlier rule list in the file.
    EXPECT_EQ(read_settings().quiet_hours_rules, old_rules);
}

TEST_F(QuietHoursCommandsTest, RuleArgumentsAreReadStrictly) {
    // The result of parse_strict is dereferenced without a check, so every text here must be valid
    // JSON; only read_quiet_hours_rules is under test.
    auto parse = [](const char* text) { return read_quiet_hours_rules(*json::parse_strict(text)); };
    // Unknown members such as "note" are ignored. Dates are taken as any u32 from 0 to 4294967295
    // with no day-of-month check, and empty start and end texts are accepted.
    auto ok = parse(R"([{"start": "22:00", "end": "07:00", "note": 1}, {"days": ["Mon"], "dates": [0, 4294967295],
                        "start": "", "end": ""}])");
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(*ok, (std::vector<QuietHoursRule>{{{}, {}, "22:00", "07:00"}, {{"Mon"}, {0, 4294967295u}, "", ""}}));

    struct Case {
        const char* text;
        const char* error;
    };
    // Each case is refused with one exact message: a map instead of a list, a missing or repeated
    // field, a date below 0 or at 2^32, a string where a list or a rule belongs, and a number
    // where a string belongs.
    const Case cases[] = {
        {R"({"start": "22:00", "end": "07:00"})", "invalid type: map, expected a sequence"},
        {R"([{"start": "22:00"}])", "missing field `end`"},
        {R"([{"end": "07:00"}])", "missing field `start`"},
        {R"([{"start": "1", "end": "2", "end": "3"}])", "duplicate field `end`"},
        {R"([{"start": "1", "end": "2", "dates": [-1]}])", "invalid value: integer `-1`, expected u32"},
        {R"([{"start": "1", "end": "2", "dates": [4294967296]}])", "invalid value: integer `4294967296`, expected u32"},
        {R"([{"start": "1", "end": "2", "days": "Mon"}])", "invalid type: string \"Mon\", expected a sequence"},
        {R"([{"start": 1, "end": "2"}])", "invalid type: integer `1`, expected a string"},
        {R"(["22:00"])", "invalid type: string \"22:00\", expected struct QuietHoursRule"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

TEST_F(QuietHoursCommandsTest, LegacyWindowBecomesOneRuleOnce) {
    const std::vector<std::string> all = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    struct Case {
        std::string legacy;  // members after the shortcut
        std::optional<std::vector<std::string>> days;  // nothing: no rule is added
    };
    // A missing or null quiet_hours_days gives all seven days. Only the exact texts "weekdays" and
    // "weekends" narrow it, so "Weekdays" and "everyday" fall back to all. Start and end are
    // copied unchecked. A window with only one bound adds no rule, and neither does a file that
    // already has quiet_hours_rules.
    const Case cases[] = {
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00")", all},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00", "quiet_hours_days": null)", all},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00", "quiet_hours_days": "weekdays")",
         std::vector<std::string>{"Mon", "Tue", "Wed", "Thu", "Fri"}},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00", "quiet_hours_days": "weekends")",
         std::vector<std::string>{"Sat", "Sun"}},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00", "quiet_hours_days": "Weekdays")", all},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00", "quiet_hours_days": "everyday")", all},
        {R"("quiet_hours_start": "late", "quiet_hours_end": "")",  all},  // taken as it stands
        {R"("quiet_hours_start": "22:00")", std::nullopt},
        {R"("quiet_hours_end": "07:00")", std::nullopt},
        {R"("quiet_hours_start": "22:00", "quiet_hours_end": "07:00",
            "quiet_hours_rules": [{"start": "01:00", "end": "02:00"}])", std::nullopt},
    };
    for (const Case& c : cases) {
        // Reading leaves "Alt+K" unchanged, so the read does not rewrite the file, and the byte
        // comparison below sees only what the migration wrote.
        const std::string bytes = R"({"global_shortcut": "Alt+K", )" + c.legacy + "}";
        put_settings(bytes);
        const AppSettings first = read_settings();
        // The result is true exactly when a rule was added.
        EXPECT_EQ(migrate_legacy_quiet_hours(first), c.days.has_value()) << c.legacy;
        if (!c.days) {
            EXPECT_EQ(settings_bytes(), bytes);
            continue;
        }
        const AppSettings after = read_settings();
        ASSERT_EQ(after.quiet_hours_rules.size(), 1u) << c.legacy;
        EXPECT_EQ(after.quiet_hours_rules[0].days, *c.days) << c.legacy;
        EXPECT_TRUE(after.quiet_hours_rules[0].dates.empty());
        // The rule's bounds are the legacy values from the record read before the move.
        EXPECT_EQ(after.quiet_hours_rules[0].start, *first.quiet_hours_start);
        EXPECT_EQ(after.quiet_hours_rules[0].end, *first.quiet_hours_end);
        EXPECT_FALSE(after.quiet_hours_start.has_value()) << "the legacy keys are gone";
        // The written record has no legacy keys left, so a second call finds nothing to move.
        EXPECT_FALSE(migrate_legacy_quiet_hours(after)) << "the move runs once";
    }
}

// Reading turns "command+k" into "CmdOrCtrl+k", and that write-back drops the legacy keys. The
// migration therefore has to work from the record in memory, not from the file.
TEST_F(QuietHoursCommandsTest, LegacyWindowSurvivesAWriteBackOfTheFirstRead) {
    // The first read rewrites the file for its shortcut and so drops the legacy keys from it.
    put_settings(R"({"global_shortcut": "command+k", "quiet_hours_start": "22:00", "quiet_hours_end": "07:00",
                     "quiet_hours_days": "weekends"})");
    const AppSettings first = read_settings();
    ASSERT_EQ(settings_bytes()->find("quiet_hours_start"), std::string::npos);

    EXPECT_TRUE(migrate_legacy_quiet_hours(first));
    const AppSettings after = read_settings();
    // The rule is added without undoing the shortcut's normalisation.
    EXPECT_EQ(after.global_shortcut, "CmdOrCtrl+k");
    EXPECT_EQ(after.quiet_hours_rules, (std::vector<QuietHoursRule>{{{"Sat", "Sun"}, {}, "22:00", "07:00"}}));
}

TEST_F(QuietHoursCommandsTest, AFailedLegacyWriteIsDroppedAndTriedAgainNextStart) {
    const std::string bytes = R"({"global_shortcut": "Alt+K", "quiet_hours_start": "22:00", "quiet_hours_end": "07:00"})";
    put_settings(bytes);
    set_write_fault_hook_for_tests([](std::size_t) { return false; });
    // With every write refused, the migration reports false and the file keeps its legacy keys
    // byte for byte. The next call, as on the next start, still finds them and moves them.
    EXPECT_FALSE(migrate_legacy_quiet_hours(read_settings()));
    set_write_fault_hook_for_tests(nullptr);
    EXPECT_EQ(settings_bytes(), bytes);

    EXPECT_TRUE(migrate_legacy_quiet_hours(read_settings()));
    EXPECT_EQ(read_settings().quiet_hours_rules.size(), 1u);
}

}  // namespace
}  // namespace quillomore
