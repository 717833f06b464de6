/*
 * Checks coerce_ai_parse_content, which turns free-form model reply text into a title and a UTC
 * due time. kFallback is used whenever the due value is missing, null, blank or unreadable as a
 * date. The table covers finding the first JSON object or array inside prose or code fences,
 * repairing trailing commas, accepting several due-key spellings, converting offset and naive
 * times, and refusing ambiguous or wrongly typed replies. The separate tests check the two inner
 * steps directly and the JSON key order of AiParseResponse.
 */
#include "core/ai/reply_coercion.hpp"

#include <gtest/gtest.h>

namespace quillomore::ai {
namespace {

constexpr const char* kFallback = "2026-01-05T10:00:00Z";

// A non-empty error selects the failure branch in Reads. Otherwise title and due are the expected
// successful result.
struct Case {
    const char* name;
    std::string reply;
    // Either a title and due text, or an error text.
    std::string title;
    std::string due;
    std::string error;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class CoerceTest : public testing::TestWithParam<Case> {};

// A message streamed after an assertion is built only when that assertion fails. So got->title is
// read only when a value is present, and got.error() only when an error is present.
TEST_P(CoerceTest, Reads) {
    const Case& c = GetParam();
    auto got = coerce_ai_parse_content(c.reply, kFallback);
    if (!c.error.empty()) {
        ASSERT_FALSE(got) << got->title;
        EXPECT_EQ(got.error(), c.error);
    } else {
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(got->title, c.title);
        EXPECT_EQ(got->due_at_iso, c.due);
    }
}

// std::string copies of the error constants, so rows can place them in the error field.
const std::string kNotJson(kReplyNotJson);
const std::string kEmptyTitle(kReplyEmptyTitle);

// Worked rows: a date with no time becomes 12:00:00Z that day. 09:30+02:00 becomes 07:30Z.
// 09:30:00.999-01:00 becomes 10:30:00Z, so the fraction is dropped, not rounded. Naive times are
// read as UTC. An impossible date falls back instead of failing. Braces and escaped quotes inside
// strings do not end the object. A due given under two names, or a repeated title, is refused, as
// are numbers in either field. In braces_before_object the first candidate is "{x}", so the reply
// is refused even though valid JSON follows.
INSTANTIATE_TEST_SUITE_P(
    Table, CoerceTest,
    testing::Values(
        Case{"plain", R"({"title":" Call mum ","dueAtIso":"2025-03-01T09:30:00Z"})", "Call mum",
             "2025-03-01T09:30:00Z", ""},
        Case{"prose_around", "Sure! Here it is: {\"title\":\"Pay rent\",\"due\":\"2025-03-01\"} Hope that helps.",
             "Pay rent", "2025-03-01T12:00:00Z", ""},
        Case{"code_fence", "```json\n{\"title\":\"Water plants\",\"due_at\":\"2025-03-01 09:30\"}\n```",
             "Water plants", "2025-03-01T09:30:00Z", ""},
        Case{"offset_converted", R"({"title":"t","dueDate":"2025-03-01T09:30:00+02:00"})", "t",
             "2025-03-01T07:30:00Z", ""},
        Case{"fraction_dropped", R"({"title":"t","due_at_iso":"2025-03-01T09:30:00.999-01:00"})", "t",
             "2025-03-01T10:30:00Z", ""},
        Case{"naive_seconds_as_utc", R"({"title":"t","dueAtIso":"2025-03-01T09:30:15"})", "t",
             "2025-03-01T09:30:15Z", ""},
        Case{"naive_blank_seconds", R"({"title":"t","dueAtIso":"2025-03-01 09:30:15"})", "t",
             "2025-03-01T09:30:15Z", ""},
        Case{"naive_minutes", R"({"title":"t","dueAtIso":" 2025-03-01T09:30 "})", "t", "2025-03-01T09:30:00Z", ""},
        Case{"unreadable_due_falls_back", R"({"title":"t","due":"tomorrow"})", "t", kFallback, ""},
        Case{"impossible_date_falls_back", R"({"title":"t","due":"2025-02-30"})", "t", kFallback, ""},
        Case{"missing_due", R"({"title":"t"})", "t", kFallback, ""},
        Case{"null_due", R"({"title":"t","dueAtIso":null})", "t", kFallback, ""},
        Case{"blank_due", R"({"title":"t","dueAtIso":"  "})", "t", kFallback, ""},
        Case{"brace_in_title", R"(x {"title":"a } b","due":null} y)", "a } b", kFallback, ""},
        Case{"escaped_quote_then_brace", R"({"title":"say \"}\" now"})", "say \"}\" now", kFallback, ""},
        Case{"trailing_comma_object", "{\"title\":\"t\",\"due\":\"2025-03-01\",\n}", "t", "2025-03-01T12:00:00Z",
             ""},
        Case{"trailing_comma_array", R"(["t", "2025-03-01",  ])", "t", "2025-03-01T12:00:00Z", ""},
        Case{"comma_in_string_kept", R"({"title":"a,}","due":null})", "a,}", kFallback, ""},
        Case{"two_objects_first_wins", R"({"title":"first"} {"title":"second"})", "first", kFallback, ""},
        Case{"unknown_keys_ignored", R"({"title":"t","priority":3})", "t", kFallback, ""},
        Case{"array_title_only", R"(["t"])", "t", kFallback, ""},
        Case{"array_of_two", R"(["Buy milk","2025-03-01T08:00:00Z"])", "Buy milk", "2025-03-01T08:00:00Z", ""},
        Case{"braces_before_object", R"(Note {x} then {"title":"t"})", "", "", kNotJson},
        Case{"unclosed_object", R"({"title":"t","due":"2025-03-01")", "", "", kNotJson},
        Case{"title_number", R"({"title":5})", "", "", kNotJson},
        Case{"due_number", R"({"title":"t","due":20250301})", "", "", kNotJson},
        Case{"due_twice_by_two_names", R"({"title":"t","due":"2025-03-01","dueAtIso":"2025-03-02"})", "", "",
             kNotJson},
        Case{"title_twice", R"({"title":"a","title":"b"})", "", "", kNotJson},
        Case{"array_too_long", R"(["a","b","c"])", "", "", kNotJson},
        Case{"prose_only", "I cannot help with that.", "", "", kNotJson},
        Case{"title_blank", R"({"title":"   "})", "", "", kEmptyTitle},
        Case{"title_missing", R"({"due":"2025-03-01"})", "", "", kEmptyTitle},
        Case{"title_null", R"({"title":null})", "", "", kEmptyTitle}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Nested braces and a brace inside a string are both skipped when matching, so the whole balanced
// object is returned. An unclosed object returns the input unchanged.
TEST(CoerceSteps, CandidateAndRepair) {
    EXPECT_EQ(find_candidate_object(R"(a {"x":{"y":"}"}} b)"), R"({"x":{"y":"}"}})");
    EXPECT_EQ(find_candidate_object(R"(a {"x":1)"), R"(a {"x":1)");
    // The white space after a dropped comma stays; a comma followed only by white space stays.
    EXPECT_EQ(repair_trailing_commas("{\"a\":1, \n}"), "{\"a\":1 \n}");
    EXPECT_EQ(repair_trailing_commas("[1,2,  "), "[1,2,  ");
    // A comma inside a string literal is left alone, even when a closing brace follows it.
    EXPECT_EQ(repair_trailing_commas(R"({"a":",}"})"), R"({"a":",}"})");
}

// Keys are written with title first, then dueAtIso.
TEST(CoerceJson, KeysInOrder) {
    EXPECT_EQ(to_json(AiParseResponse{"t", "d"}).dump(), R"({"title":"t","dueAtIso":"d"})");
}

}  // namespace
}  // namespace quillomore::ai
