#pragma once
// Replacing the installed executable with a verified update: never one the system's package
// manager owns, never one this user cannot write; the new file is written beside the old one,
// synced and renamed over it, so a crash leaves either the old or the new executable whole.

#include <filesystem>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::app {

// True when the file belongs to the system's package manager: dpkg lists it (also under its
// name before /usr was merged), or it lies below /usr outside /usr/local, /bin, /sbin or /lib.
bool is_package_managed(const std::filesystem::path& file);

// Why `executable` may not be replaced, or ok. `executable` must already be the resolved path.
Status check_replaceable(const std::filesystem::path& executable);

// Writes `bytes` beside `executable` with its permissions and renames it over it.
Status replace_executable(const std::filesystem::path& executable, std::string_view bytes);

}  // namespace quillomore::app
