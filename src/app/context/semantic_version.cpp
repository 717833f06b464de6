/*
 * Reads semantic version text into its numeric core, pre-release identifiers and build text, and
 * orders two versions. Parsing runs is_semantic_version first, so the splitting below assumes
 * well-formed input. compare applies release precedence over the parsed fields and ignores build.
 */
#include "app/context/semantic_version.hpp"

#include <charconv>

namespace quillomore::app {
namespace {

// Splits on every dot and keeps empty pieces: "a..b" gives three entries, and an empty input gives
// one empty entry.
std::vector<std::string> split_dots(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = list.find('.', start);
        out.emplace_back(list.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return out;
        start = dot + 1;
    }
}

bool all_digits(const std::string& id) {
    for (char c : id) {
        if (!detail::is_digit(c)) return false;
    }
    return true;
}

// Numeric identifiers compare as numbers and sort before alphanumeric ones.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    const bool a_num = all_digits(a);
    const bool b_num = all_digits(b);
    if (a_num && b_num) {
        // Validated numeric pre-release identifiers have no leading zeros, so a longer digit
        // string is the larger number and equal lengths compare as text: "9" < "10". This also
        // works for numbers too long for any integer type.
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

}  // namespace

std::string SemanticVersion::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i) {
        out += i == 0 ? "-" : ".";
        out += pre_release[i];
    }
    if (!build.empty()) out += "+" + build;
    return out;
}

std::strong_ordering compare(const SemanticVersion& a, const SemanticVersion& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // When either side has no pre-release, two bare versions are equal and the bare one is
    // greater, so 1.0.0-rc.1 < 1.0.0.
    if (a.pre_release.empty() || b.pre_release.empty()) {
        if (a.pre_release.empty() && b.pre_release.empty()) return std::strong_ordering::equal;
        return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
    }
    // When all shared identifiers are equal, the longer list wins, so 1.0.0-alpha < 1.0.0-alpha.1.
    return a.pre_release.size() <=> b.pre_release.size();
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    if (!is_semantic_version(text)) {
        return err("invalid semantic version `" + std::string(text) +
                   "`: expected MAJOR.MINOR.PATCH with optional -pre-release and +build parts");
    }
    SemanticVersion v;
    std::string_view core = text;
    // The build part is cut first because a '-' may appear inside build identifiers and must not
    // be taken as the pre-release mark: "1.0.0+a-b" has no pre-release.
    if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
        v.build = std::string(core.substr(plus + 1));
        core = core.substr(0, plus);
    }
    if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
        v.pre_release = split_dots(core.substr(dash + 1));
        core = core.substr(0, dash);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    std::size_t start = 0;
    for (std::uint64_t* part : parts) {
        const std::size_t dot = core.find('.', start);
        const std::string_view digits = core.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // from_chars must consume the whole piece; any error code or leftover character is
        // reported as out of range.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *part);
        if (ec != std::errc() || end != digits.data() + digits.size()) {
            return err("invalid semantic version `" + std::string(text) + "`: number out of range");
        }
        start = dot + 1;
    }
    return v;
}

}  // namespace quillomore::app
