#include "core/settings/shortcut_string.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>


namespace quillomore {
namespace {

// Trims characters with the Unicode White_Space property from both ends. Bytes that are not
// UTF-8 count as ordinary characters.
std::string_view trim_unicode_space(std::string_view s) {
    std::size_t first = s.size();
    std::size_t last_end = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t at = i;
        UChar32 c;
        U8_NEXT(s.data(), i, s.size(), c);
        if (c >= 0 && u_isUWhiteSpace(c)) continue;
        if (first == s.size()) first = at;
        last_end = i;
    }
    if (first == s.size()) return {};
    return s.substr(first, last_end - first);
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string normalize_global_shortcut_string(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t plus = text.find('+', from);
        const std::string_view piece =
            trim_unicode_space(text.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
        if (!piece.empty()) {
            if (!out.empty()) out += '+';
            if (equals_ignoring_ascii_case(piece, "command") || equals_ignoring_ascii_case(piece, "meta")) {
                out += "CmdOrCtrl";
            } else {
                out += piece;
            }
        }
        if (plus == std::string_view::npos) break;
        from = plus + 1;
    }
    return out;
}

}  // namespace quillomore
