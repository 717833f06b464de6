/*
 * Checks content_type_for_path against a table of paths: text types carry charset=utf-8 and
 * extensions match regardless of case. A path with no extension, only a leading dot, or a dot in a
 * folder name falls back to application/octet-stream.
 */
#include <gtest/gtest.h>

#include "app/assets/content_type.hpp"

namespace quillomore::assets {
namespace {

TEST(ContentType, FollowsTheExtensionWithACharsetForText) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-7dDmIMNE.css", "text/css; charset=utf-8"},
        {"/assets/index-_Cr2xxjn.js", "text/javascript; charset=utf-8"},
        {"/assets/chunk.mjs", "text/javascript; charset=utf-8"},
        {"/ASSETS/SHOUT.JS", "text/javascript; charset=utf-8"},
        {"/manifest.json", "application/json"},
        {"/assets/bell.png", "image/png"},
        {"/assets/bell.svg", "image/svg+xml"},
        {"/assets/inter.woff2", "font/woff2"},
        {"/assets/photo.jpeg", "image/jpeg"},
        {"/notes.txt", "text/plain; charset=utf-8"},
        {"/assets/blob.bin", "application/octet-stream"},
        {"/README", "application/octet-stream"},
        {"/.hidden", "application/octet-stream"},
        {"/dir.js/file", "application/octet-stream"},
    };
    // The path printed after a failure names the row that failed.
    for (const Case& c : cases) EXPECT_EQ(content_type_for_path(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace quillomore::assets
