/*
 * Rewrites a Content-Security-Policy text: it is split on ';' into directives, each a name
 * followed by whitespace-separated sources; script-src and style-src are then extended in place or
 * appended, and the list is joined back. Other directives keep their parsed order and sources, and
 * empty segments disappear.
 */
#include "app/assets/page_policy.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quillomore::assets {
namespace {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

bool is_policy_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool same_ascii_text(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Runs of whitespace separate tokens and never produce empty ones, so "  a  b " gives "a" and "b".
std::vector<std::string> split_tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_policy_space(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !is_policy_space(text[end])) ++end;
        if (end > at) tokens.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

std::vector<Directive> parse_policy(std::string_view policy) {
    std::vector<Directive> directives;
    std::size_t at = 0;
    // The <= also handles the text after the last ';'. For "a; b" (size 4): end 1 gives "a", at
    // becomes 2; no further ';' makes end 4 and " b", at becomes 5 and the loop stops.
    while (at <= policy.size()) {
        const std::size_t end = std::min(policy.find(';', at), policy.size());
        std::vector<std::string> tokens = split_tokens(policy.substr(at, end - at));
        // A segment of only whitespace, as in "a;;b", adds no directive.
        if (!tokens.empty()) {
            Directive directive{std::move(tokens.front()), {}};
            directive.sources.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
            directives.push_back(std::move(directive));
        }
        at = end + 1;
    }
    return directives;
}

// Browsers obey the first of repeated directives, so that is the one that counts.
Directive* find_directive(std::vector<Directive>& directives, std::string_view name) {
    const auto found = std::find_if(directives.begin(), directives.end(),
                                    [name](const Directive& d) { return same_ascii_text(d.name, name); });
    return found == directives.end() ? nullptr : &*found;
}

void extend_directive(std::vector<Directive>& directives, std::string_view name,
                      const std::vector<std::string>& additions) {
    Directive* directive = find_directive(directives, name);
    // A new directive copies default-src's sources, because default-src is what the browser would
    // otherwise apply; base "default-src 'self'" thus gains "script-src 'self'" followed by the
    // hashes.
    if (directive == nullptr) {
        Directive added{std::string(name), {}};
        if (const Directive* fallback = find_directive(directives, "default-src")) {
            added.sources = fallback->sources;
        } else {
            added.sources = {"'self'"};
        }
        directives.push_back(std::move(added));
        directive = &directives.back();
    }
    // Only the existing sources are filtered, before any additions are appended.
    std::erase_if(directive->sources, [](const std::string& source) {
        return same_ascii_text(source, "'unsafe-inline'") || same_ascii_text(source, "'unsafe-eval'") ||
               same_ascii_text(source, "'none'");
    });
    // Case-sensitive duplicate check, so a source already present is not listed twice.
    for (const std::string& addition : additions) {
        if (std::find(directive->sources.begin(), directive->sources.end(), addition) == directive->sources.end()) {
            directive->sources.push_back(addition);
        }
    }
}

}  // namespace

std::string page_security_policy(std::string_view base_policy, std::span<const std::string_view> script_hashes,
                                 std::string_view style_nonce) {
    std::vector<Directive> directives = parse_policy(base_policy);
    // When both directives are missing they are appended in this order, after every directive of
    // the base policy.
    extend_directive(directives, "script-src", std::vector<std::string>(script_hashes.begin(), script_hashes.end()));
    extend_directive(directives, "style-src", {"'nonce-" + std::string(style_nonce) + "'"});

    std::string policy;
    for (const Directive& directive : directives) {
        // Spacing in the base text is not kept: one space after each name and between sources, ";
        // " between directives.
        if (!policy.empty()) policy += "; ";
        policy += directive.name;
        for (const std::string& source : directive.sources) {
            policy += ' ';
            policy += source;
        }
    }
    return policy;
}

}  // namespace quillomore::assets
