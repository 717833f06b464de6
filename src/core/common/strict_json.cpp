/*
 * Strict JSON reading with fixed error wording. parse_strict refuses a byte order mark and
 * over-deep nesting before handing the text to nlohmann's parser, then shortens the library's
 * exception text. The read_* helpers each check one value against the wanted type or range. They
 * build their errors from describe_unexpected, invalid_type and unknown_variant, so a message
 * names both what was found and what was expected. short_prefix cuts long strings and tokens on a
 * character boundary, and to_ordered and to_wire copy a tree between the two JSON types node by
 * node.
 */
#include "core/common/strict_json.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace quillomore::json {
namespace {

}  // namespace

// Drops a '+' and leading zeros from every exponent outside strings, keeping a '-' and at least
// one digit: "1e+20" becomes "1e20" and "1e-07" becomes "1e-7". On an exponent, j skips the sign
// and the zeros, and i jumps to just before the first digit that stays.
std::string with_shortest_exponents(std::string text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        if (in_string) {
            // An escaped character is copied without being examined, so an escaped quote does not
            // end the string.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
            continue;
        }
        // Outside strings an 'e' after a digit can only be a number's exponent.
        if ((c != 'e' && c != 'E') || i == 0 || text[i - 1] < '0' || text[i - 1] > '9') continue;
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            if (text[j] == '-') out += '-';
            ++j;
        }
        while (j + 1 < text.size() && text[j] == '0' && text[j + 1] >= '0' && text[j + 1] <= '9') ++j;
        i = j - 1;
    }
    return out;
}

// Cuts at kQuotedPrefixBytes and, when that lands inside a UTF-8 sequence, moves back over
// continuation bytes (10xxxxxx) so the prefix ends on a whole character; "..." marks the cut. Text
// within the limit comes back unchanged.
std::string short_prefix(std::string_view text) {
    if (text.size() <= kQuotedPrefixBytes) return std::string(text);
    std::size_t cut = kQuotedPrefixBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string debug_quoted(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

namespace {

// Shortest form that reads back as the same double, always with a decimal point or an
// exponent, as a strict reader prints a float it did not expect.
std::string format_float(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, end);
    if (s.find('e') != std::string::npos) return with_shortest_exponents(std::move(s));
    // to_chars writes a whole number such as 3.0 as "3", so ".0" is added; the exponent form above
    // needs no point.
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// Counts brackets and braces opened outside strings and fails at the first one past
// kMaxNestingDepth, naming its 1-based byte position. A closer with no opener never takes the
// depth below zero; all other syntax is left to the parser.
Status check_nesting_depth(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character so that an escaped quote inside a string does not end
            // it.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"': in_string = true; break;
            case '[':
            case '{':
                if (++depth > kMaxNestingDepth) {
                    return err("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels at byte " +
                               std::to_string(i + 1));
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return {};
}

Result<WireJson, std::string> parse_strict(std::string_view text) {
    // The parser would skip a leading byte order mark, but it is no JSON white space.
    if (text.starts_with("\xEF\xBB\xBF")) {
        return err("syntax error while parsing value - a byte order mark is not allowed; last read: '<U+FEFF>'");
    }
    // Depth is checked on the raw text before the library builds any tree, so a too-deep document
    // fails with this module's message.
    if (Status depth = check_nesting_depth(text); !depth) return err(std::move(depth).error());
    try {
        return WireJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                               /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
            what.erase(0, close + 2);
        }
        // The library quotes the whole token it stopped at, which may be most of the input.
        constexpr std::string_view kLastRead = "; last read: '";
        // Only a quoted token that ends the message is shortened: the text between "last read: '"
        // and the final quote goes through short_prefix and gets its closing quote back.
        if (auto at = what.find(kLastRead); at != std::string::npos && what.ends_with('\'')) {
            const std::size_t start = at + kLastRead.size();
            std::string token = what.substr(start, what.size() - start - 1);
            what.replace(start, std::string::npos, short_prefix(token) + "'");
        }
        return err(std::move(what));
    }
}

namespace {

// The same value in another tree type; an object's repeated key keeps its last value.
template <class To, class From>
To convert_tree(const From& value) {
    // Each node is copied into a fresh To node, and numbers keep their signed, unsigned or
    // floating kind. Any other kind becomes null.
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            To out = To::object();
            for (const auto& [k, v] : value.items()) out[k] = convert_tree<To>(v);
            return out;
        }
        case nlohmann::json::value_t::array: {
            To out = To::array();
            for (const auto& v : value) out.push_back(convert_tree<To>(v));
            return out;
        }
        case nlohmann::json::value_t::string: return value.template get<std::string>();
        case nlohmann::json::value_t::boolean: return value.template get<bool>();
        case nlohmann::json::value_t::number_integer: return value.template get<std::int64_t>();
        case nlohmann::json::value_t::number_unsigned: return value.template get<std::uint64_t>();
        case nlohmann::json::value_t::number_float: return value.template get<double>();
        default: return nullptr;
    }
}

}  // namespace

OrderedJson to_ordered(const WireJson& value) { return convert_tree<OrderedJson>(value); }

WireJson to_wire(const OrderedJson& value) { return convert_tree<WireJson>(value); }

// Scalars show their value: a float through format_float, a string quoted and cut by short_prefix.
// Containers show only their kind. Example: the number 7 read where a string is wanted gives
// "invalid type: integer `7`, expected a string".
std::string describe_unexpected(const WireJson& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
        case nlohmann::json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case nlohmann::json::value_t::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case nlohmann::json::value_t::number_float: return "floating point `" + format_float(value.get<double>()) + "`";
        case nlohmann::json::value_t::string: return "string " + debug_quoted(short_prefix(value.get_ref<const std::string&>()));
        case nlohmann::json::value_t::array: return "sequence";
        case nlohmann::json::value_t::object: return "map";
        default: return "value";
    }
}

std::string invalid_type(const WireJson& value, std::string_view expected) {
    return "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view field) { return "missing field `" + std::string(field) + "`"; }

std::string duplicate_field(std::string_view field) { return "duplicate field `" + std::string(field) + "`"; }

// Words the allowed names by count: none gives "nothing", one gives "`a`", two give "`a` or `b`",
// and more give "one of `a`, `b`, `c`". Only the unknown name is cut by short_prefix.
std::string unknown_variant(std::string_view got, std::span<const std::string_view> variants) {
    std::string out = "unknown variant `" + short_prefix(got) + "`, expected ";
    if (variants.empty()) return out + "nothing";
    if (variants.size() == 1) return out + "`" + std::string(variants[0]) + "`";
    if (variants.size() == 2) {
        return out + "`" + std::string(variants[0]) + "` or `" + std::string(variants[1]) + "`";
    }
    out += "one of ";
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i) out += ", ";
        out += '`';
        out += variants[i];
        out += '`';
    }
    return out;
}

Result<std::string> read_string(const WireJson& value) {
    if (!value.is_string()) return err(invalid_type(value, "a string"));
    return value.get<std::string>();
}

// An absent member (null pointer) and a JSON null both read as an empty optional; any other
// non-string value is an error.
Result<std::optional<std::string>> read_optional_string(const WireJson* value) {
    if (value == nullptr || value->is_null()) return std::optional<std::string>{};
    auto s = read_string(*value);
    if (!s) return err(std::move(s).error());
    return std::optional<std::string>{std::move(s).value()};
}

namespace {

template <class Int>
Result<Int> read_integer(const WireJson& value, const char* expected) {
    // The parser keeps a non-negative integer as unsigned, so this branch comes first and needs
    // only an upper bound. Example: 4294967296 read as i32 fails with "invalid value: integer
    // `4294967296`, expected i32", while 1.0 fails as an invalid type.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            return err("invalid value: " + describe_unexpected(value) + ", expected " + expected);
        }
        return static_cast<Int>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if constexpr (std::is_signed_v<Int>) {
            if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) {
                return err("invalid value: " + describe_unexpected(value) + ", expected " + expected);
            }
        } else {
            // For an unsigned target, a negative value is rejected before the cast to uint64, so
            // the comparison cannot wrap.
            if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<Int>::max()) {
                return err("invalid value: " + describe_unexpected(value) + ", expected " + expected);
            }
        }
        return static_cast<Int>(i);
    }
    return err(invalid_type(value, expected));
}

}  // namespace

Result<std::int64_t> read_i64(const WireJson& value) { return read_integer<std::int64_t>(value, "i64"); }
Result<std::int32_t> read_i32(const WireJson& value) { return read_integer<std::int32_t>(value, "i32"); }
Result<std::uint32_t> read_u32(const WireJson& value) { return read_integer<std::uint32_t>(value, "u32"); }
Result<std::uint64_t> read_u64(const WireJson& value) { return read_integer<std::uint64_t>(value, "u64"); }

Result<double> read_f64(const WireJson& value) {
    // Any number is accepted, integers included, and converted to double.
    if (!value.is_number()) return err(invalid_type(value, "f64"));
    return value.get<double>();
}

Result<bool> read_bool(const WireJson& value) {
    if (!value.is_boolean()) return err(invalid_type(value, "a boolean"));
    return value.get<bool>();
}

// A unit variant comes either as a bare string "name" or as a one-key object {"name": null}. The
// answer is the index of the name in `variants`, or the first match if a name appears twice.
// Example: with variants {"low", "high"}, both "high" and {"high": null} give 1.
Result<std::size_t> read_unit_variant(const WireJson& value, std::span<const std::string_view> variants) {
    const std::string* name = nullptr;
    if (value.is_string()) {
        name = &value.get_ref<const std::string&>();
    } else if (value.is_object()) {
        if (value.size() != 1) return err("invalid value: map, expected map with a single key");
        const auto member = value.begin();
        if (!member.value().is_null()) return err(invalid_type(member.value(), "unit variant"));
        name = &member.key();
    } else {
        return err(invalid_type(value, "string or map"));
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (variants[i] == *name) return i;
    }
    return err(unknown_variant(*name, variants));
}

// A linear scan that returns the first member whose key equals `key`; nullptr when the key is
// missing or the value is not an object.
const WireJson* find_member(const WireJson& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    for (const auto& [k, v] : object.items()) {
        if (k == key) return &v;
    }
    return nullptr;
}

}  // namespace quillomore::json
