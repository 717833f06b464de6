#pragma once
// The scripts an HTML page loads, found in its markup, as paths of the page folder.

#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::embed {

// The request path of every <script src> of `html`, in document order, resolved against
// `page_path`. The page's policy admits only scripts of the folder whose hashes are recorded,
// so an inline script, or a source outside the folder or with a query or fragment (which the
// exact-path lookup would never find), is an error that names it.
Result<std::vector<std::string>> scripts_of_page(std::string_view html, std::string_view page_path);

}  // namespace quillomore::embed
