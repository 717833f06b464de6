// The table this build embedded, against the page folder it was generated from.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/assets/asset_decompression.hpp"
#include "app/assets/asset_table.hpp"
#include "page_folder_support.hpp"

namespace quillomore::assets {
namespace {

using testing::openssl_sha256_source;
using testing::read_file;

// The build sets this to the folder the embedded table was generated from, and every original here
// is read from it.
const std::filesystem::path k_page_dir = QUILLOMORE_EMBEDDED_PAGE_DIR;

// Builds table-style paths: a slash plus the forward-slash path relative to the folder, so
// k_page_dir/assets/app.js becomes "/assets/app.js". Only regular files are listed.
std::set<std::string> files_of_page_folder() {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(k_page_dir)) {
        if (!entry.is_regular_file()) continue;
        std::string path = "/";
        path += entry.path().lexically_relative(k_page_dir).generic_string();
        paths.insert(std::move(path));
    }
    return paths;
}

TEST(EmbeddedTable, HoldsEveryFileOfThePageFolderAndDecompressesToItsBytes) {
    const AssetTable& table = embedded_page_assets();
    std::set<std::string> in_table;
    for (const EmbeddedAsset& asset : table.assets) {
        SCOPED_TRACE(std::string(asset.path));
        in_table.insert(std::string(asset.path));
        // The leading slash is dropped because joining an absolute path would replace k_page_dir
        // rather than descend into it.
        const std::string original = read_file(k_page_dir / std::string(asset.path).substr(1));
        auto bytes = decompress_asset(asset);
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        EXPECT_EQ(*bytes, original);
        EXPECT_EQ(asset.decompressed_size, original.size());
        // find_asset must return this very entry, which also fails when two entries share a path,
        // something the set below would hide.
        EXPECT_EQ(find_asset(table, asset.path), &asset);
    }
    // The sets must be equal, so no file is left out of the table and the table holds nothing the
    // folder lacks.
    EXPECT_EQ(in_table, files_of_page_folder());
    EXPECT_NE(find_asset(table, "/index.html"), nullptr);
}

TEST(EmbeddedTable, RecordsTheSha256OfEachScriptThePageLoads) {
    const std::string page = read_file(k_page_dir / "index.html");
    // Captures, in page order and ignoring case, the src of each script tag whose address starts
    // with a slash.
    const std::regex script_tag(R"re(<script[^>]*\ssrc="(/[^"]+)")re", std::regex::icase);
    std::vector<std::string> expected;
    for (std::sregex_iterator it(page.begin(), page.end(), script_tag), end; it != end; ++it) {
        expected.push_back(openssl_sha256_source(read_file(k_page_dir / (*it)[1].str().substr(1))));
    }
    ASSERT_FALSE(expected.empty()) << "the embedded page loads no script file";

    const auto recorded = script_hashes_for(embedded_page_assets(), "/index.html");
    EXPECT_EQ(std::vector<std::string>(recorded.begin(), recorded.end()), expected);
    // Each source is 'sha256-, then 44 base64 characters for a 32-byte digest, then a closing
    // quote: 8 + 44 + 1 = 53.
    for (const std::string_view hash : recorded) EXPECT_EQ(hash.size(), 53U) << hash;
}

TEST(EmbeddedTable, DamagedEntriesAreReportedNotServed) {
    const EmbeddedAsset& page = *find_asset(embedded_page_assets(), "/index.html");
    // The stream is cut in half, or the declared size is set one byte short or one byte long.
    const std::vector<EmbeddedAsset> damaged = {
        {page.path, page.compressed.first(page.compressed.size() / 2), page.decompressed_size},
        {page.path, page.compressed, page.decompressed_size - 1},
        {page.path, page.compressed, page.decompressed_size + 1},
    };
    for (const EmbeddedAsset& asset : damaged) {
        auto bytes = decompress_asset(asset);
        ASSERT_FALSE(bytes.ok());
        EXPECT_NE(bytes.error().find("/index.html"), std::string::npos) << bytes.error();
    }
}

}  // namespace
}  // namespace quillomore::assets
