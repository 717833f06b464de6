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
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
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
//
// Members live in a deque: growing it never relocates the members already stored. A vector
// would copy them (a pair with a const key has no non-throwing move), and a copy of a nested
// value recurses once per level of it.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct DuplicateKeepingMap : std::deque<std::pair<const Key, T>, Allocator> {
    using Container = std::deque<std::pair<const Key, T>, Allocator>;
    using key_type = Key;
    using mapped_type = T;
    using key_compare = std::equal_to<>;
    using typename Container::const_iterator;
    using typename Container::iterator;
    using typename Container::size_type;
    using typename Container::value_type;

    DuplicateKeepingMap() = default;
    explicit DuplicateKeepingMap(const Allocator& alloc) : Container(alloc) {}
    template <class It>
    DuplicateKeepingMap(It first, It last, const Allocator& alloc = Allocator()) : Container(first, last, alloc) {}
    DuplicateKeepingMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container(init, alloc) {}

    template <class KeyType>
    std::pair<iterator, bool> emplace(KeyType&& key, T&& value) {
        this->emplace_back(std::forward<KeyType>(key), std::move(value));
        return {std::prev(this->end()), true};
    }

    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class KeyType>
    T& operator[](KeyType&& key) {
        return emplace(key_type(std::forward<KeyType>(key)), T{}).first->second;
    }
    template <class KeyType>
    const T& operator[](KeyType&& key) const {
        return at(std::forward<KeyType>(key));
    }

    // Members behind the erased ones move up in place (a const key rules out assignment).
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto offset = std::distance(this->begin(), first);
        const auto removed = std::distance(first, last);
        for (auto it = first; std::next(it, removed) != this->end(); ++it) {
            std::destroy_at(std::addressof(*it));
            std::construct_at(std::addressof(*it), std::move(*std::next(it, removed)));
        }
        for (auto i = removed; i > 0; --i) this->pop_back();
        return std::next(this->begin(), offset);
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }

    template <class KeyType>
    iterator find(const KeyType& key) {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (it->first == key) return it;
        }
        return this->end();
    }
    template <class KeyType>
    const_iterator find(const KeyType& key) const {
        for (auto it = this->begin(); it != this->end(); ++it) {
            if (it->first == key) return it;
        }
        return this->end();
    }
    template <class KeyType>
    size_type count(const KeyType& key) const {
        size_type n = 0;
        for (const auto& member : *this) n += member.first == key ? 1 : 0;
        return n;
    }
    template <class KeyType>
    T& at(const KeyType& key) {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class KeyType>
    const T& at(const KeyType& key) const {
        auto it = find(key);
        if (it == this->end()) throw std::out_of_range("key not found");
        return it->second;
    }
};

using WireJson = nlohmann::basic_json<DuplicateKeepingMap>;
using OrderedJson = nlohmann::ordered_json;

// Deeper than this many arrays and objects inside one another is refused: no real document
// comes close, and every reader of the tree walks it recursively.
inline constexpr std::size_t kMaxNestingDepth = 256;

// One JSON value with optional surrounding white space; anything else after it, invalid
// UTF-8, a syntax error or nesting beyond kMaxNestingDepth is refused with a short
// description.
Result<WireJson, std::string> parse_strict(std::string_view text);

// Whether the arrays and objects of this text nest at most kMaxNestingDepth deep (strings
// are skipped; nothing else is checked). For readers that parse with another tree type.
Status check_nesting_depth(std::string_view text);

// The same value as an output tree (a repeated key keeps its last value).
OrderedJson to_ordered(const WireJson& value);
WireJson to_wire(const OrderedJson& value);

// "string \"x\"", "integer `5`", "floating point `5.5`", "boolean `true`", "null",
// "sequence", "map".
std::string describe_unexpected(const WireJson& value);
// JSON text as the library writes it, with every exponent in its shortest form: "1e-07"
// becomes "1e-7" and "1e+16" "1e16". Strings are left alone. Every writer of numbers that
// people or other programs read passes its text through this.
std::string with_shortest_exponents(std::string text);

// An error text quotes at most this many bytes of an offending value.
inline constexpr std::size_t kQuotedPrefixBytes = 64;
// `text` itself when it is that short, else its first bytes (never splitting a UTF-8
// sequence) followed by "...".
std::string short_prefix(std::string_view text);

// The text in double quotes with quotes, backslashes and control characters escaped, as a
// debug form shows a string: "a\"b\n".
std::string debug_quoted(std::string_view text);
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
