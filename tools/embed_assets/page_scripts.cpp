/*
 * Finds the scripts an HTML page loads with a small hand-written scan of its markup. Comments are
 * blanked first. A lowercased copy of the same length is searched for tags, while attribute values
 * are read from the original text. Each <script> start tag must have a src, which resolve_source
 * checks and normalises against the page's folder.
 */
#include "page_scripts.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace quillomore::embed {
namespace {

bool is_html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Comments are blanked out (keeping every offset), so a commented-out script is not counted.
std::string without_comments(std::string_view html) {
    std::string text(html);
    std::size_t at = 0;
    while ((at = text.find("<!--", at)) != std::string::npos) {
        const std::size_t close = text.find("-->", at + 4);
        // An unclosed comment runs to the end of the text, so everything after "<!--" is blanked.
        const std::size_t end = close == std::string::npos ? text.size() : close + 3;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        at = end;
    }
    return text;
}

struct StartTag {
    // The first src attribute's value, empty when written without one; unset when the tag has no
    // src.
    std::optional<std::string> src;
    std::size_t end = 0;  // just past '>'
};

// Reads the attributes of a start tag whose name ends at `at`.
Result<StartTag> read_start_tag(std::string_view html, std::size_t at) {
    StartTag tag;
    while (true) {
        while (at < html.size() && (is_html_space(html[at]) || html[at] == '/')) ++at;
        if (at >= html.size()) return err("a <script> tag is not closed");
        if (html[at] == '>') {
            tag.end = at + 1;
            return tag;
        }
        const std::size_t name_start = at;
        while (at < html.size() && !is_html_space(html[at]) && html[at] != '=' && html[at] != '>' && html[at] != '/') ++at;
        // Attribute names compare case-insensitively; values keep their case.
        const std::string name = lowercase(html.substr(name_start, at - name_start));
        while (at < html.size() && is_html_space(html[at])) ++at;
        std::string value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && is_html_space(html[at])) ++at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                const char quote = html[at];
                // A quoted value runs to the matching quote, so it may hold spaces or '>'.
                const std::size_t close = html.find(quote, at + 1);
                if (close == std::string_view::npos) return err("a <script> attribute's quote is not closed");
                value = std::string(html.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                const std::size_t value_start = at;
                while (at < html.size() && !is_html_space(html[at]) && html[at] != '>') ++at;
                value = std::string(html.substr(value_start, at - value_start));
            }
        }
        // Only the first src counts, as in HTML, where a repeated attribute is ignored.
        if (name == "src" && !tag.src) tag.src = value;
    }
}

// Resolves a script source against the page's folder to a request path of the page folder.
Result<std::string> resolve_source(const std::string& src, std::string_view page_path) {
    if (src.find("//") != std::string::npos || src.find(':') != std::string::npos) {
        return err("the page loads a script from outside its folder: " + src);
    }
    if (src.find_first_of("?#") != std::string::npos) {
        return err("the page loads a script with a query or fragment, which is never served: " + src);
    }
    // A relative source is joined to the page's folder: for page /docs/index.html and src
    // js/app.js, joined is /docs/js/app.js.
    const std::string joined =
        src.starts_with('/') ? src : std::string(page_path.substr(0, page_path.find_last_of('/') + 1)) + src;

    std::vector<std::string_view> segments;
    // Segments are read after the leading '/'. Empty and "." segments vanish, and ".." drops the
    // last kept segment, so /docs/../js//app.js becomes /js/app.js. A ".." with nothing left to
    // drop fails.
    std::string_view rest = std::string_view(joined).substr(1);
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (segments.empty()) return err("the page loads a script from outside its folder: " + src);
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    std::string path;
    for (const std::string_view segment : segments) {
        path += '/';
        path += segment;
    }
    return path.empty() ? std::string("/") : path;
}

}  // namespace

Result<std::vector<std::string>> scripts_of_page(std::string_view html, std::string_view page_path) {
    const std::string text = without_comments(html);
    const std::string lower = lowercase(text);
    std::vector<std::string> scripts;
    std::size_t at = 0;
    while ((at = lower.find("<script", at)) != std::string::npos) {
        const std::size_t name_end = at + 7;
        // The byte after "<script" must end the tag name; otherwise the match is a longer name and
        // the search resumes past it.
        if (name_end < lower.size() && !is_html_space(lower[name_end]) && lower[name_end] != '>' && lower[name_end] != '/') {
            at = name_end;  // some other element, such as <scripts>
            continue;
        }
        auto tag = read_start_tag(text, name_end);
        if (!tag) return err(std::move(tag).error());
        const std::size_t close = lower.find("</script", tag->end);
        // Without a closing tag, the rest of the page counts as the body and the scan ends.
        const std::size_t body_end = close == std::string::npos ? lower.size() : close;
        if (!tag->src) {
            return err("the page has an inline <script> element, which its security policy refuses; load the "
                       "script from a file of the page folder instead");
        }
        auto resolved = resolve_source(*tag->src, page_path);
        if (!resolved) return err(std::move(resolved).error());
        scripts.push_back(std::move(resolved).value());
        // Resuming at the close tag skips the body, so "<script" text inside a script is not read
        // as a tag.
        at = body_end;
    }
    return scripts;
}

}  // namespace quillomore::embed
