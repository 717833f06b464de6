#pragma once
// Brotli decompression of one embedded file, done when the file is requested.

#include <string>

#include "app/assets/asset_table.hpp"
#include "core/common/result.hpp"

namespace quillomore::assets {

// The file's original bytes. An error means the entry is damaged (not a whole brotli stream, or
// not of the recorded size), which only a broken build produces.
Result<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace quillomore::assets
