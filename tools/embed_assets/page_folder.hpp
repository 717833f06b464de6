#pragma once
// The built page files of a folder, keyed by the request path each is served under.

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::embed {

struct PageFile {
    std::string path;   // "/" + the path inside the folder, with forward slashes
    std::string bytes;
};

// Every regular file below `folder`, sorted by path. A folder that is missing or lacks the page
// "/index.html" is an error: the build has nothing to serve.
Result<std::vector<PageFile>> read_page_folder(const std::filesystem::path& folder);

}  // namespace quillomore::embed
