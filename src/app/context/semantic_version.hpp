#pragma once
// Semantic versions ("1.1.2", "2.0.0-rc.1+build.5"): reading and ordering. The updater orders
// the running version against an offered one; the context checks its own version text once.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::app {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers after '-'
    std::string build;                     // after '+'; never part of the order

    std::string text() const;
};

// Release precedence: a pre-release sorts before its release; build metadata is ignored.
std::strong_ordering compare(const SemanticVersion& a, const SemanticVersion& b);
inline bool operator<(const SemanticVersion& a, const SemanticVersion& b) { return compare(a, b) < 0; }
inline bool operator>(const SemanticVersion& a, const SemanticVersion& b) { return compare(a, b) > 0; }

// Fails with "invalid semantic version `<text>`: <why>".
Result<SemanticVersion> parse_semantic_version(std::string_view text);

// The same rules, usable in constant expressions so that a bad built-in version stops the build.
constexpr bool is_semantic_version(std::string_view text);

namespace detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
constexpr bool is_numeric_core_part(std::string_view part) {
    if (part.empty() || part.size() > 19) return false;
    for (char c : part) {
        if (!is_digit(c)) return false;
    }
    return part.size() == 1 || part.front() != '0';
}
// Dot-separated identifiers, none empty; numeric pre-release identifiers have no leading zero.
constexpr bool is_identifier_list(std::string_view list, bool numeric_leading_zero_forbidden) {
    if (list.empty()) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = list.find('.', start);
        const std::string_view id = list.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (id.empty()) return false;
        bool all_digits = true;
        for (char c : id) {
            if (!is_identifier_char(c)) return false;
            all_digits = all_digits && is_digit(c);
        }
        if (numeric_leading_zero_forbidden && all_digits && id.size() > 1 && id.front() == '0') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace detail

constexpr bool is_semantic_version(std::string_view text) {
    std::string_view core = text;
    std::string_view build;
    std::string_view pre;
    if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
        build = core.substr(plus + 1);
        core = core.substr(0, plus);
        if (!detail::is_identifier_list(build, false)) return false;
    }
    if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
        pre = core.substr(dash + 1);
        core = core.substr(0, dash);
        if (!detail::is_identifier_list(pre, true)) return false;
    }
    const std::size_t first = core.find('.');
    if (first == std::string_view::npos) return false;
    const std::size_t second = core.find('.', first + 1);
    if (second == std::string_view::npos || core.find('.', second + 1) != std::string_view::npos) return false;
    return detail::is_numeric_core_part(core.substr(0, first)) &&
           detail::is_numeric_core_part(core.substr(first + 1, second - first - 1)) &&
           detail::is_numeric_core_part(core.substr(second + 1));
}

}  // namespace quillomore::app
