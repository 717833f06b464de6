/*
 * Maps a request path to a content type by the extension of its last segment, compared
 * case-insensitively against a fixed list, falling back to application/octet-stream.
 */
#include "app/assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace quillomore::assets {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> k_types{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"txt", "text/plain; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
}};

}  // namespace

std::string_view content_type_for_path(std::string_view path) {
    // With no '/' at all, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    // A name with only a leading dot, such as "/.hidden", counts as having no extension; a
    // trailing dot ("a.") leaves an empty extension that matches nothing.
    if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
    std::string extension(name.substr(dot + 1));
    // Lowered first so "/LOGO.PNG" finds "png" and is served as image/png.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [known, type] : k_types) {
        if (known == extension) return type;
    }
    return "application/octet-stream";
}

}  // namespace quillomore::assets
