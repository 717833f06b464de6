#pragma once
// The content type a page file is served with, chosen by its extension.

#include <string_view>

namespace quillomore::assets {

// Text types carry "; charset=utf-8"; an unknown extension is "application/octet-stream".
std::string_view content_type_for_path(std::string_view path);

}  // namespace quillomore::assets
