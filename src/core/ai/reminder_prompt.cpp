/*
 * Builds what the reminder parser sends: prompt values from the clock, the system prompt, the
 * corrective follow-up text, the endpoint URL and the message lists. The default due time from
 * compute_prompt_values appears in both the system prompt and the corrective text. It is also the
 * value reminder_parse.cpp passes as the coercion's fall-back, so the model is told the same
 * fall-back that is applied.
 */
#include "core/ai/reminder_prompt.hpp"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/common/local_time.hpp"
#include "core/common/unicode_text.hpp"

namespace quillomore::ai {

PromptValues compute_prompt_values(const Clock& clock) {
    // Despite the name, this holds a UTC instant; to_local supplies the offset and format_local
    // renders the local text.
    const Instant local_now = clock.now_utc();
    const long offset = to_local(local_now).utc_offset_seconds;
    char offset_text[32];
    // The offset in seconds becomes ±HH:MM, and seconds below a whole minute are dropped. For
    // example, 19800 gives 19800/3600 = 5 and (19800%3600)/60 = 30, so "+05:30"; -12600 gives
    // "-03:30".
    std::snprintf(offset_text, sizeof offset_text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 3600,
                  (std::labs(offset) % 3600) / 60);

    PromptValues values;
    values.offset_text = offset_text;
    // format_local runs in the C locale, so day and month names are English whatever the
    // user's locale.
    values.local_date_text =
        format_local(local_now, "%A, %B %d, %Y at %I:%M %p") + " (local time, UTC" + values.offset_text + ")";

    const Instant utc_now = clock.now_utc();
    const auto due = add_seconds(utc_now, 1800);
    // If adding 1800 seconds fails, the default due is the current UTC time rather than an error.
    values.default_due = format_utc_seconds_z(due.value_or(utc_now));
    return values;
}

std::string build_system_prompt(const PromptValues& v) {
    // The example line, the offset rules and the no-time rule embed the computed values, so the
    // model sees the exact fall-back text and zone.
    const std::string lines[] = {
        "You are a reminder parser. Your entire reply MUST be one JSON object and nothing else.",
        "Schema (exact keys, exact types):",
        R"({"title":"<string>","dueAtIso":"<UTC ISO-8601 with Z>"})",
        "",
        "Example:",
        R"({"title":"Call dentist","dueAtIso":")" + v.default_due + R"("})",
        "",
        "Hard requirements:",
        "- Output ONLY the JSON object. No markdown, no code fences, no prose before or after.",
        R"(- Keys must be exactly "title" and "dueAtIso" (camelCase). No other keys.)",
        R"(- "title": non-empty string. Strip filler ("remind me to", "please", "don't forget to").)",
        R"(- "dueAtIso": UTC datetime as YYYY-MM-DDTHH:MM:SSZ (always Z suffix, never offset like )" + v.offset_text +
            ").",
        "- User times are local (UTC" + v.offset_text + "). Convert local → UTC before writing dueAtIso.",
        "- If no time is given, use exactly 30 minutes from now: " + v.default_due,
        "- If a day is given but no time, default to 9am that day. Morning=9am, afternoon=2pm, evening=6pm, night=9pm.",
        R"(- "next week" = next Monday 9am. "this weekend" = this Saturday 10am. "tomorrow" with no time = 9am.)",
        R"(- "in a few hours" = 3 hours from now. "later today" = 5pm today, unless that has already passed — then 1 hour from now.)",
        R"(- "in a bit" / "soon" / "asap" = 30 min.)",
        "- Time-of-day defaults (9am, 2pm, 6pm, 9pm): if the named time has already passed today, roll to tomorrow "
        "instead.",
        R"(- When you cannot compute a time (e.g. "after the meeting", "when I get home"), use 30 min — do not guess.)",
        "- Current local date/time: " + v.local_date_text,
    };
    // Lines are joined with single newlines; there is no trailing newline.
    std::string prompt;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) prompt += '\n';
        prompt += lines[i];
    }
    return prompt;
}

std::string corrective_text(std::string_view default_due) {
    return R"(Invalid. Return ONLY valid JSON with exact keys title and dueAtIso. Example: {"title":"Call dentist","dueAtIso":")" +
           std::string(default_due) + R"("}. No markdown.)";
}

std::string chat_completions_url(std::string_view base_url) {
    std::string_view base = text::trim(base_url);
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    return std::string(base) + "/chat/completions";
}

std::vector<ChatMessage> first_messages(const std::string& system_prompt, const std::string& user_text) {
    return {{"system", system_prompt}, {"user", user_text}};
}

std::vector<ChatMessage> corrective_messages(const std::vector<ChatMessage>& first, const std::string& first_reply,
                                             std::string_view default_due) {
    // Copies the first exchange, then appends the model's reply as the assistant turn and the
    // corrective text as a new user turn, so the provider sees the whole conversation.
    std::vector<ChatMessage> messages = first;
    messages.push_back({"assistant", first_reply});
    messages.push_back({"user", corrective_text(default_due)});
    return messages;
}

}  // namespace quillomore::ai
