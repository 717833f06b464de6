/*
 * Looks up embedded entries by exact path and the script hashes recorded for a page; both walk
 * their spans from the start and answer the first match.
 */
#include "app/assets/asset_table.hpp"

#include <algorithm>

namespace quillomore::assets {

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view path) {
    const auto found = std::find_if(table.assets.begin(), table.assets.end(),
                                    [path](const EmbeddedAsset& asset) { return asset.path == path; });
    // The pointer refers into the table's own span, so it stays valid as long as the table.
    return found == table.assets.end() ? nullptr : &*found;
}

std::span<const std::string_view> script_hashes_for(const AssetTable& table, std::string_view page_path) {
    for (const ScriptHashRecord& record : table.script_hashes) {
        if (record.page_path == page_path) return record.hashes;
    }
    return {};
}

}  // namespace quillomore::assets
