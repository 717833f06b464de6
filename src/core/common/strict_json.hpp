#pragma once
// Strict JSON reading shared by every reader of outside input: the command bridge's
// arguments, the records inside them and the data files.
//
// Input is parsed into `WireJson`, whose objects keep every member in input order, repeated
// keys included, so that a reader can refuse a field given twice. The readers below answer
// the messages users see, in the wording of a strict JSON reader: "missing field `title`",
// "duplicate field `kind`", "invalid type: string \"x\", expected struct EscalationPolicy",
// "invalid length 9, expected struct NewTaskRequest with 10 elements",
// "unknown variant `note`, expected `Reminder` or `Note`".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/common/result.hpp"

namespace quillomore::json {

// An insertion-ordered object map that never merges members: parsing appends every member,
// so a key given twice stays visible. Only `find` (first match) and iteration are meant for
// reading; building output uses nlohmann::ordered_json instead.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct DuplicateKeepingMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using Base::Base;
    using typename Base::key_type;

    T& operator[](const key_type& key) {
        this->emplace_back(key, T{});
        return this->back().second;
    }
    template <class KeyType>
    T& operator[](KeyType&& key) {
        this->emplace_back(key_type(std::forward<KeyType>(key)), T{});
        return this->back().second;
    }
    using Base::operator[];
};

using WireJson = nlohmann::basic_json<DuplicateKeepingMap>;
using OrderedJson = nlohmann::ordered_json;

// One JSON value with optional surrounding white space; anything else after it, invalid
// UTF-8 or a syntax error is refused with a short description.
Result<WireJson, std::string> parse_strict(std::string_view text);

// The same value as an output tree (a repeated key keeps its last value).
OrderedJson to_ordered(const WireJson& value);
WireJson to_wire(const OrderedJson& value);

// "string \"x\"", "integer `5`", "floating point `5.5`", "boolean `true`", "null",
// "sequence", "map".
std::string describe_unexpected(const WireJson& value);
std::string invalid_type(const WireJson& value, std::string_view expected);
std::string missing_field(std::string_view field);
std::string duplicate_field(std::string_view field);
std::string unknown_variant(std::string_view got, std::span<const std::string_view> variants);

Result<std::string> read_string(const WireJson& value);
// A missing member (nullptr) or null gives nothing.
Result<std::optional<std::string>> read_optional_string(const WireJson* value);
Result<std::int64_t> read_i64(const WireJson& value);
Result<std::int32_t> read_i32(const WireJson& value);
Result<std::uint32_t> read_u32(const WireJson& value);
Result<std::uint64_t> read_u64(const WireJson& value);
Result<double> read_f64(const WireJson& value);
Result<bool> read_bool(const WireJson& value);
// A unit enumeration from its text form (or a one-member object whose value is null);
// answers the index into `variants`.
Result<std::size_t> read_unit_variant(const WireJson& value, std::span<const std::string_view> variants);

// Visits the fields of a record given as a JSON object or as a JSON array of its fields in
// declaration order. Object members are visited in input order; unknown keys are skipped and
// a known key given twice is refused. Array elements are all required. `visit(index, value)`
// reads one field and answers its error. The answer tells which fields were present, so the
// caller can report the first missing required one in declaration order.
template <class Visit>
Result<std::vector<bool>> visit_record(const WireJson& value, std::string_view record,
                                       std::span<const std::string_view> fields, Visit&& visit);

// The first member with this key, or nullptr.
const WireJson* find_member(const WireJson& object, std::string_view key);

// ---------------------------------------------------------------------------------------------

template <class Visit>
Result<std::vector<bool>> visit_record(const WireJson& value, std::string_view record,
                                       std::span<const std::string_view> fields, Visit&& visit) {
    std::vector<bool> present(fields.size(), false);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            std::size_t index = fields.size();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i] == key) {
                    index = i;
                    break;
                }
            }
            if (index == fields.size()) continue;
            if (present[index]) return err(duplicate_field(fields[index]));
            present[index] = true;
            Status st = visit(index, member);
            if (!st) return err(std::move(st).error());
        }
        return present;
    }
    if (value.is_array()) {
        const std::size_t n = value.size();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i >= n) {
                return err("invalid length " + std::to_string(n) + ", expected struct " + std::string(record) +
                           " with " + std::to_string(fields.size()) + (fields.size() == 1 ? " element" : " elements"));
            }
            present[i] = true;
            Status st = visit(i, value[i]);
            if (!st) return err(std::move(st).error());
        }
        if (n > fields.size()) {
            return err("invalid length " + std::to_string(n) + ", expected fewer elements in array");
        }
        return present;
    }
    return err(invalid_type(value, "struct " + std::string(record)));
}

}  // namespace quillomore::json
