/*
 * Reads one quiet-hours rule, or an array of them, from strict wire JSON and writes a rule back in
 * two key orders. read_quiet_hours_rule hands each member of the object to a callback by its
 * position in kFields and fills a QuietHoursRule. It then checks that "start" and "end" were seen.
 * read_list applies any element reader across an array and stops at the first failure. The two
 * writers build ordered objects that differ only in the order in which their keys are inserted.
 */
#include "core/quiet_hours/quiet_hours_rule.hpp"

#include <array>
#include <string_view>

namespace quillomore {
namespace {

// These positions are the case labels in read_quiet_hours_rule: 0 days, 1 dates, 2 start, 3 end.
constexpr std::array<std::string_view, 4> kFields = {"days", "dates", "start", "end"};

template <class T, class ReadOne>
Result<std::vector<T>> read_list(const json::WireJson& value, ReadOne&& read_one) {
    if (!value.is_array()) return err(json::invalid_type(value, "a sequence"));
    std::vector<T> out;
    out.reserve(value.size());
    for (const auto& element : value) {
        auto item = read_one(element);
        // The first element that fails ends the read with its error, and the elements already read
        // are discarded.
        if (!item) return err(std::move(item).error());
        out.push_back(std::move(item).value());
    }
    return out;
}

}  // namespace

Result<QuietHoursRule> read_quiet_hours_rule(const json::WireJson& value) {
    if (!value.is_object()) return err(json::invalid_type(value, "struct QuietHoursRule"));
    QuietHoursRule rule;
    auto present = json::visit_record(value, "QuietHoursRule", kFields,
                                      [&](std::size_t index, const json::WireJson& member) -> Status {
        switch (index) {
            case 0: {
                auto days = read_list<std::string>(member, json::read_string);
                if (!days) return err(std::move(days).error());
                rule.days = std::move(days).value();
                return {};
            }
            case 1: {
                auto dates = read_list<std::uint32_t>(member, json::read_u32);
                if (!dates) return err(std::move(dates).error());
                rule.dates = std::move(dates).value();
                return {};
            }
            // kFields has four names, so only start (2) and end (3) reach this branch.
            default: {
                auto text = json::read_string(member);
                if (!text) return err(std::move(text).error());
                (index == 2 ? rule.start : rule.end) = std::move(text).value();
                return {};
            }
        }
    });
    if (!present) return err(std::move(present).error());
    // days and dates may be absent and then stay empty vectors; start and end must be given.
    if (!(*present)[2]) return err(json::missing_field("start"));
    if (!(*present)[3]) return err(json::missing_field("end"));
    return rule;
}

Result<std::vector<QuietHoursRule>> read_quiet_hours_rules(const json::WireJson& value) {
    return read_list<QuietHoursRule>(value, read_quiet_hours_rule);
}

json::OrderedJson quiet_hours_rule_to_settings_json(const QuietHoursRule& rule) {
    json::OrderedJson out = json::OrderedJson::object();
    out["days"] = rule.days;
    out["dates"] = rule.dates;
    out["start"] = rule.start;
    out["end"] = rule.end;
    return out;
}

json::OrderedJson quiet_hours_rule_to_answer_json(const QuietHoursRule& rule) {
    json::OrderedJson out = json::OrderedJson::object();
    out["dates"] = rule.dates;
    out["days"] = rule.days;
    out["end"] = rule.end;
    out["start"] = rule.start;
    return out;
}

}  // namespace quillomore
