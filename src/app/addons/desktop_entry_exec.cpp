/*
 * Turns an argument list into the text after "Exec=" and back again. desktop_exec_value quotes
 * each argument with quote_argument, joins them with single spaces, then applies the string-value
 * escapes to the whole line. parse_desktop_exec_value undoes the two layers in reverse order: it
 * removes the string escapes first, then splits on spaces and strips quoting and doubled percents.
 */
#include "app/addons/desktop_entry_exec.hpp"

namespace quillomore::app {
namespace {

// Any of these characters, the space among them, puts an argument in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string quote_argument(const std::string& arg) {
    std::string out;
    // An empty argument is quoted too, giving "" so it is not lost when the line is split again.
    const bool needs_quotes = arg.empty() || arg.find_first_of(kReserved) != std::string::npos;
    if (needs_quotes) out += '"';
    for (char c : arg) {
        // Inside quotes only these four characters take a backslash; the parser accepts no other
        // escape there.
        if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        // A percent is doubled whether or not the argument is quoted, so 50% is written as 50%%.
        if (c == '%') out += '%';
        out += c;
    }
    if (needs_quotes) out += '"';
    return out;
}

// The escapes every string value of a desktop entry takes.
std::string escape_string_value(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            // Backslashes from quote_argument are doubled here: the argument a$b becomes "a\$b",
            // and the line holds "a\\$b".
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

Result<std::string> unescape_string_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A backslash as the last character has nothing to escape and fails rather than being
        // kept.
        if (++i == value.size()) return err("Exec ends in a lone backslash");
        switch (value[i]) {
            // \s is read as a space, although escape_string_value never writes it.
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default:
                // Only the string escapes above exist at this layer.
                return err(std::string("Exec has an unknown escape \\") + value[i]);
        }
    }
    return out;
}

}  // namespace

std::string desktop_exec_value(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& arg : arguments) {
        if (!joined.empty()) joined += ' ';
        joined += quote_argument(arg);
    }
    return escape_string_value(joined);
}

Result<std::vector<std::string>> parse_desktop_exec_value(std::string_view value) {
    auto unescaped = unescape_string_value(value);
    if (!unescaped) return err(std::move(unescaped).error());
    const std::string& text = *unescaped;

    std::vector<std::string> args;
    std::string current;
    bool in_argument = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Runs of spaces give no empty arguments, because in_argument is false after the first
        // one.
        if (c == ' ') {
            if (in_argument) args.push_back(std::move(current));
            current.clear();
            in_argument = false;
        } else if (c == '"') {
            // Setting in_argument here keeps "" as an empty argument; quoted and plain text run
            // together into one argument, so a"b c"d gives ab cd.
            in_argument = true;
            for (++i;; ++i) {
                if (i == text.size()) return err("Exec has an unterminated quote");
                if (text[i] == '"') break;
                if (text[i] == '\\') {
                    if (i + 1 == text.size()) return err("Exec has an unterminated quote");
                    const char next = text[i + 1];
                    if (next != '"' && next != '`' && next != '$' && next != '\\') {
                        return err("Exec has a bad escape inside quotes");
                    }
                    ++i;
                }
                // %% becomes a single %, both inside quotes and outside them.
                if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
                current += text[i];
            }
        } else {
            in_argument = true;
            if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
            current += c;
        }
    }
    // The last argument has no trailing space to end it, so it is added here.
    if (in_argument) args.push_back(std::move(current));
    return args;
}

}  // namespace quillomore::app
