#pragma once
// A data file that could not be read is still the user's: before anything is written over it,
// its bytes are kept beside it as NAME.bad, where the user (or support) can recover them.

#include <filesystem>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore {

// Writes `bytes` to `file` + ".bad" (replacing an older copy, mode 0600) and writes one line
// on standard error naming it. Fails with the system's text; then nothing was written.
Status keep_unreadable_copy(const std::filesystem::path& file, std::string_view bytes);

}  // namespace quillomore
