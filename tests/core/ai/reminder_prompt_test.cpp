/*
 * Pins the system prompt text and the values it is built from. compute_prompt_values reads the
 * clock and the process time zone, which ScopedTimeZone sets for its scope, and produces the
 * offset text, a readable local date and the default due in UTC. build_system_prompt splices those
 * values into a fixed template. The last test checks the message list for the corrective exchange
 * and how chat_completions_url normalises a base URL.
 */
#include "core/ai/reminder_prompt.hpp"

#include <gtest/gtest.h>

#include "support/pinned_env.hpp"

namespace quillomore::ai {
namespace {

// The clock has a quarter-second fraction at 04:00 UTC. The expected default due of 04:30:00Z
// shows that the fraction is dropped, not carried into the text.
const Instant kNow = *Instant::from_utc_fields(2026, 1, 5, 4, 0, 0, 250'000'000);

// Kolkata is UTC+05:30, so 04:00 UTC reads as 09:30 AM local. The default due stays in UTC with a
// Z suffix.
TEST(ReminderPrompt, GoldenTextOnAFixedClockInAPinnedZone) {
    quillomore::testing::ScopedTimeZone zone("Asia/Kolkata");
    FixedClock clock(kNow);
    const PromptValues values = compute_prompt_values(clock);
    EXPECT_EQ(values.offset_text, "+05:30");
    EXPECT_EQ(values.local_date_text, "Monday, January 05, 2026 at 09:30 AM (local time, UTC+05:30)");
    EXPECT_EQ(values.default_due, "2026-01-05T04:30:00Z");

    // default_due appears twice in this text, once in the example and once in the no-time rule.
    // offset_text appears twice outside the local date, in the "never offset like" rule and the
    // "User times are local" rule.
    const std::string expected =
        "You are a reminder parser. Your entire reply MUST be one JSON object and nothing else.\n"
        "Schema (exact keys, exact types):\n"
        "{\"title\":\"<string>\",\"dueAtIso\":\"<UTC ISO-8601 with Z>\"}\n"
        "\n"
        "Example:\n"
        "{\"title\":\"Call dentist\",\"dueAtIso\":\"2026-01-05T04:30:00Z\"}\n"
        "\n"
        "Hard requirements:\n"
        "- Output ONLY the JSON object. No markdown, no code fences, no prose before or after.\n"
        "- Keys must be exactly \"title\" and \"dueAtIso\" (camelCase). No other keys.\n"
        "- \"title\": non-empty string. Strip filler (\"remind me to\", \"please\", \"don't forget to\").\n"
        "- \"dueAtIso\": UTC datetime as YYYY-MM-DDTHH:MM:SSZ (always Z suffix, never offset like +05:30).\n"
        "- User times are local (UTC+05:30). Convert local \u2192 UTC before writing dueAtIso.\n"
        "- If no time is given, use exactly 30 minutes from now: 2026-01-05T04:30:00Z\n"
        "- If a day is given but no time, default to 9am that day. Morning=9am, afternoon=2pm, evening=6pm, "
        "night=9pm.\n"
        "- \"next week\" = next Monday 9am. \"this weekend\" = this Saturday 10am. \"tomorrow\" with no time = 9am.\n"
        "- \"in a few hours\" = 3 hours from now. \"later today\" = 5pm today, unless that has already passed "
        "\u2014 then 1 hour from now.\n"
        "- \"in a bit\" / \"soon\" / \"asap\" = 30 min.\n"
        "- Time-of-day defaults (9am, 2pm, 6pm, 9pm): if the named time has already passed today, roll to "
        "tomorrow instead.\n"
        "- When you cannot compute a time (e.g. \"after the meeting\", \"when I get home\"), use 30 min \u2014 do "
        "not guess.\n"
        "- Current local date/time: Monday, January 05, 2026 at 09:30 AM (local time, UTC+05:30)";
    const std::string prompt = build_system_prompt(values);
    EXPECT_EQ(prompt, expected);
    // Subtracting the substituted values leaves only the template's own bytes: the due twice, the
    // offset twice and the local date once. Any edit to the fixed wording changes this count.
    const std::size_t computed =
        2 * values.default_due.size() + 2 * values.offset_text.size() + values.local_date_text.size();
    EXPECT_EQ(prompt.size() - computed, 1345u);
}

// 20:05 UTC minus 3:30 gives 16:35. It is written as 04:35 PM, with a leading zero and the minus
// sign kept in the offset.
TEST(ReminderPrompt, NegativeOffsetAndAfternoon) {
    quillomore::testing::ScopedTimeZone zone("America/St_Johns");  // UTC-03:30 in January
    FixedClock clock(*Instant::from_utc_fields(2026, 1, 10, 20, 5, 0));
    const PromptValues values = compute_prompt_values(clock);
    EXPECT_EQ(values.offset_text, "-03:30");
    EXPECT_EQ(values.local_date_text, "Saturday, January 10, 2026 at 04:35 PM (local time, UTC-03:30)");

    // The inner zone overrides the outer one while it lives. Plain UTC is written as "+00:00", not
    // as "Z".
    quillomore::testing::ScopedTimeZone utc("UTC");
    EXPECT_EQ(compute_prompt_values(clock).offset_text, "+00:00");
}

// The corrective list keeps the first two messages and the untrimmed user text, then adds the
// failed reply as the assistant turn and a fixed user instruction that carries the default due in
// its example. URLs have surrounding spaces and all trailing slashes removed before
// /chat/completions is appended.
TEST(ReminderPrompt, CorrectiveListAndUrl) {
    const auto first = first_messages("sys", "  call mum  ");
    const auto corrective = corrective_messages(first, "not json", "2026-01-05T04:30:00Z");
    ASSERT_EQ(corrective.size(), 4u);
    EXPECT_EQ(corrective[1].content, "  call mum  ");
    EXPECT_EQ(corrective[2].role, "assistant");
    EXPECT_EQ(corrective[2].content, "not json");
    EXPECT_EQ(corrective[3].role, "user");
    EXPECT_EQ(corrective[3].content,
              "Invalid. Return ONLY valid JSON with exact keys title and dueAtIso. Example: "
              "{\"title\":\"Call dentist\",\"dueAtIso\":\"2026-01-05T04:30:00Z\"}. No markdown.");

    EXPECT_EQ(chat_completions_url(" https://api.example.com/v1/// "), "https://api.example.com/v1/chat/completions");
    EXPECT_EQ(chat_completions_url("https://api.example.com"), "https://api.example.com/chat/completions");
}

}  // namespace
}  // namespace quillomore::ai
