/*
 * Produces the canonical stored text of a shortcut by walking the "+"-separated pieces of the
 * input directly, without building a list of parts.
 */
#include "core/settings/shortcut_string.hpp"

#include "core/common/unicode_text.hpp"

namespace quillomore {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; every other byte, including those of multi-byte UTF-8 text, must
        // match exactly.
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
            text::trim(text.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from));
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
