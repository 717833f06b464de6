#pragma once
// The page files carried inside the executable: each one brotli-compressed at build time, and,
// for each page, the policy sources of the scripts it loads. The build generates the table from
// the page folder (tools/embed_assets); nothing is read from disk at run time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillomore::assets {

struct EmbeddedAsset {
    std::string_view path;                     // absolute request path, e.g. "/index.html"
    std::span<const std::uint8_t> compressed;  // one brotli stream
    std::size_t decompressed_size = 0;
};

// The scripts a page loads, as security-policy sources "'sha256-<base64>'" of their bytes.
struct ScriptHashRecord {
    std::string_view page_path;
    std::span<const std::string_view> hashes;
};

struct AssetTable {
    std::span<const EmbeddedAsset> assets;             // sorted by path
    std::span<const ScriptHashRecord> script_hashes;  // one record per HTML page
};

// The table generated from the page folder this build embeds.
const AssetTable& embedded_page_assets();

// Exact match on the request path: no decoding, no normalisation, no stripping of a query or
// fragment, so nothing outside the table can ever be reached. Null when absent.
const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path);

// The recorded script sources of a page; empty when the page has no record.
std::span<const std::string_view> script_hashes_for(const AssetTable& table, std::string_view page_path);

}  // namespace quillomore::assets
