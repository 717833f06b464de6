/*
 * Unicode text helpers built on a hand-written UTF-8 decoder: decode_at checks one sequence at a
 * time, and trimming and lossy decoding walk the text through it, so invalid bytes are never taken
 * for white space or copied through. Only lower-casing goes through ICU.
 */
#include "core/common/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quillomore::text {

// The listed cases plus the U+2000..U+200A range in the default branch make up the White_Space
// set.
bool is_unicode_whitespace(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
        case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Precondition: pos < s.size(). Example: E2 82 AC gives cp 0x2, then 0x82, then 0x20AC, with
// length 3.
Decoded decode_at(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len;
    char32_t cp;
    // Narrowing the second byte's range rejects overlong forms (E0, F0), surrogates (ED) and code
    // points above U+10FFFF (F4); lead bytes C0, C1 and F5..FF are refused below.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {0, 0};
    }
    for (std::size_t i = 1; i < len; ++i) {
        // A sequence cut off by the end of the text is invalid; nothing past the end is read.
        if (pos + i >= s.size()) return {0, 0};
        const unsigned char b = byte(pos + i);
        const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (b < min || b > max) return {0, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

namespace {

// Length of the valid prefix of a (possibly truncated or broken) sequence at `pos`: how many
// bytes one U+FFFD replaces.
std::size_t invalid_run_length(std::string_view s, std::size_t pos) {
    const unsigned char b0 = static_cast<unsigned char>(s[pos]);
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    // Counts the lead byte and each continuation byte that still fits, so E2 82 41 answers 2 and
    // the 41 is then decoded on its own.
    std::size_t i = 1;
    for (; i < len && pos + i < s.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(s[pos + i]);
        const unsigned char min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
        if (b < min || b > max) break;
    }
    return i;
}

}  // namespace

std::string_view trim_start(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        const Decoded d = decode_at(s, pos);
        if (d.length == 0 || !is_unicode_whitespace(d.code_point)) break;
        pos += d.length;
    }
    return s.substr(pos);
}

std::string_view trim_end(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        // A start found by stepping back over at most three continuation bytes counts only when
        // its sequence ends exactly at end; a stray continuation byte or a broken sequence stops
        // the trim.
        const Decoded d = decode_at(s, start);
        if (d.length != end - start || !is_unicode_whitespace(d.code_point)) break;
        end = start;
    }
    return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

std::string to_lower(std::string_view s) {
    // ICU works in UTF-16, so the text is converted there and back; the root locale keeps
    // language-specific casing rules out.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Decoded d = decode_at(bytes, pos);
        if (d.length > 0) {
            out.append(bytes.substr(pos, d.length));
            pos += d.length;
        } else {
            // U+FFFD in UTF-8; one replacement stands for the whole invalid run.
            out.append("\xEF\xBF\xBD");
            pos += invalid_run_length(bytes, pos);
        }
    }
    return out;
}

std::string_view prefix_on_boundary(std::string_view s, std::size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace quillomore::text
