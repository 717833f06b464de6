/*
 * Checks the strict JSON layer: the parser refuses trailing text, invalid UTF-8 and a leading
 * byte-order mark; repeated keys are kept; the scalar, variant and record readers report errors in
 * one fixed wording; nesting beyond kMaxNestingDepth is refused before any deep walk happens.
 * Every test builds its input through parse or parse_strict and then hands the tree to one reader.
 * The last test checks that adding members to an object leaves the existing members at their
 * addresses.
 */
#include "core/common/strict_json.hpp"

#include <gtest/gtest.h>

#include "core/ai/reply_coercion.hpp"
#include "core/settings/settings_json.hpp"

namespace quillomore::json {
namespace {

// Records a failed parse as a test failure but still returns an empty WireJson, so the caller's
// next checks run on something instead of crashing.
WireJson parse(std::string_view text) {
    auto r = parse_strict(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? std::move(r).value() : WireJson{};
}

TEST(StrictJson, ParseRefusesTrailingTextAndBadUtf8ButKeepsRepeatedKeys) {
    EXPECT_FALSE(parse_strict("{} x").ok());
    EXPECT_FALSE(parse_strict("\"\xff\"").ok());
    // A leading UTF-8 byte-order mark counts as stray bytes and is refused, while whitespace
    // around the value (next line) is allowed.
    EXPECT_FALSE(parse_strict("\xEF\xBB\xBF{}").ok());
    EXPECT_TRUE(parse_strict("  {\"a\": 1}\n").ok());
    const WireJson v = parse(R"({"a": 1, "a": 2})");
    // Both copies of "a" stay in the object, and find_member answers the first one, whose value is
    // 1.
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(find_member(v, "a")->get<int>(), 1);
}

TEST(StrictJson, ScalarReadersUseTheStrictReadersWording) {
    EXPECT_EQ(read_string(parse("5")).error(), "invalid type: integer `5`, expected a string");
    EXPECT_EQ(read_string(parse("null")).error(), "invalid type: null, expected a string");
    EXPECT_EQ(read_i64(parse("5.5")).error(), "invalid type: floating point `5.5`, expected i64");
    // An integral float such as 5.0 is still a type error for the integer readers; only integer
    // literals are accepted.
    EXPECT_EQ(read_i64(parse("5.0")).error(), "invalid type: floating point `5.0`, expected i64");
    // One past the largest i64 parses as a number but fails as a value error, not a type error.
    EXPECT_EQ(read_i64(parse("9223372036854775808")).error(),
              "invalid value: integer `9223372036854775808`, expected i64");
    EXPECT_EQ(read_i32(parse("2147483648")).error(), "invalid value: integer `2147483648`, expected i32");
    // The lower bound is inclusive: exactly INT32_MIN reads back, while one past INT32_MAX (line
    // above) is refused.
    EXPECT_EQ(*read_i32(parse("-2147483648")), INT32_MIN);
    EXPECT_EQ(*read_f64(parse("1")), 1.0);
    EXPECT_EQ(read_bool(parse("\"yes\"")).error(), "invalid type: string \"yes\", expected a boolean");
    // A null pointer stands for an absent member and reads as success holding an empty optional,
    // not as an error.
    EXPECT_EQ(read_optional_string(nullptr)->has_value(), false);
}

TEST(StrictJson, UnitVariants) {
    const std::string_view kinds[] = {"Reminder", "Note"};
    // The result is the index into the name list, so "Note" gives 1; the single-key object whose
    // value is null below gives the same index.
    EXPECT_EQ(*read_unit_variant(parse("\"Note\""), kinds), 1u);
    EXPECT_EQ(*read_unit_variant(parse(R"({"Note": null})"), kinds), 1u);
    // Matching is case-sensitive. With two names the message joins them with "or"; with three or
    // more, as below, it uses "one of" and a comma list.
    EXPECT_EQ(read_unit_variant(parse("\"note\""), kinds).error(), "unknown variant `note`, expected `Reminder` or `Note`");
    EXPECT_EQ(read_unit_variant(parse("3"), kinds).error(), "invalid type: integer `3`, expected string or map");
    const std::string_view stages[] = {"Glow", "Haptic", "Strict"};
    EXPECT_EQ(read_unit_variant(parse("\"x\""), stages).error(),
              "unknown variant `x`, expected one of `Glow`, `Haptic`, `Strict`");
}

TEST(StrictJson, RecordsInObjectAndArrayForm) {
    const std::string_view fields[] = {"a", "b"};
    // The visitor gets each field's index in `fields` and its value; its error, if any, becomes
    // the record's error.
    auto visit = [](std::size_t, const WireJson& v) -> Status {
        auto r = read_i64(v);
        if (!r) return err(r.error());
        return {};
    };
    // The unknown key "x" between the two copies of "a" does not hide the duplicate.
    EXPECT_EQ(visit_record(parse(R"({"a": 1, "x": 0, "a": 2})"), "Pair", fields, visit).error(), "duplicate field `a`");
    // The array form is positional: too few elements names the struct and its field count, and too
    // many elements uses a separate message.
    EXPECT_EQ(visit_record(parse("[1]"), "Pair", fields, visit).error(), "invalid length 1, expected struct Pair with 2 elements");
    EXPECT_EQ(visit_record(parse("[1, 2, 3]"), "Pair", fields, visit).error(), "invalid length 3, expected fewer elements in array");
    EXPECT_EQ(visit_record(parse("\"x\""), "Pair", fields, visit).error(), "invalid type: string \"x\", expected struct Pair");
    auto present = visit_record(parse(R"({"b": 2})"), "Pair", fields, visit);
    ASSERT_TRUE(present.ok());
    // The answer flags which fields were present, by index: only "b", the second field, appeared.
    EXPECT_EQ(*present, (std::vector<bool>{false, true}));
}

// Arrays `depth` deep, then a sibling member: the shape that once exhausted the stack.
std::string nested_then_sibling(std::size_t depth) {
    // The text holds two objects around `depth` arrays, so its deepest point is depth + 2 levels.
    return R"({"args":{"a":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"b":0}})";
}

TEST(StrictJson, NestingBeyondTheLimitIsRefusedAndEveryReaderAnswersItsUsualError) {
    const std::string deep = nested_then_sibling(100'000);
    auto refused = parse_strict(deep);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "nesting deeper than 256 levels at byte 268");
    // With two objects around kMaxNestingDepth - 2 arrays the text reaches exactly the limit and
    // passes; one more array (next line) goes past it.
    EXPECT_TRUE(parse_strict(nested_then_sibling(kMaxNestingDepth - 2)).ok()) << "two objects around the arrays";
    EXPECT_FALSE(parse_strict(nested_then_sibling(kMaxNestingDepth - 1)).ok());
    EXPECT_TRUE(parse_strict(R"(")" + std::string(100'000, '[') + R"(")").ok()) << "brackets in a string do not nest";
    // check_nesting_depth scans the raw text and tracks string state, so the escaped quote keeps
    // the first string open and the real depth is three.
    EXPECT_TRUE(check_nesting_depth(R"(["\"", [[]]])").ok()) << "an escaped quote does not end the string";

    // The settings parser and the AI reply coercion also refuse over-deep input, each with its own
    // usual error and without a deep walk.
    EXPECT_FALSE(parse_settings_document(R"({"global_shortcut":"A","x":)" + std::string(100'000, '[') +
                                         std::string(100'000, ']') + "}")
                     .ok());
    EXPECT_EQ(ai::coerce_ai_parse_content(deep, "2026-01-05T10:00:00Z").error(), ai::kReplyNotJson);
}

TEST(StrictJson, AGrowingObjectLeavesItsMembersWhereTheyAre) {
    // Members that moved while the object grew would have been copied, and a copy of a nested
    // value walks all of it.
    WireJson object = WireJson::object();
    WireJson& first = object["first"];
    first = parse(std::string(200, '[') + std::string(200, ']'));
    for (int i = 0; i < 1'000; ++i) object["k" + std::to_string(i)] = i;
    // The same address proves the member was not relocated by the 1,000 insertions that followed.
    EXPECT_EQ(find_member(object, "first"), &first);
    EXPECT_EQ(object.size(), 1'001u);
}

}  // namespace
}  // namespace quillomore::json
