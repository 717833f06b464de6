#pragma once
// The C++ source of the embedded asset table (see src/app/assets/asset_table.hpp).

#include <string>
#include <vector>

namespace quillomore::embed {

struct EncodedFile {
    std::string path;
    std::string compressed;
    std::size_t decompressed_size = 0;
};

struct PageScripts {
    std::string page_path;
    std::vector<std::string> hashes;  // policy sources
};

// Deterministic: the same files give the same text, so an unchanged page compiles to nothing new.
std::string asset_table_source(const std::vector<EncodedFile>& files, const std::vector<PageScripts>& pages);

}  // namespace quillomore::embed
