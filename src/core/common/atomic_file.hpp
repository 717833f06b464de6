#pragma once
// Whole-file replacement that never leaves a half-written file behind: the bytes go to a
// temporary file in the same folder, are flushed and synced, and the temporary file is then
// renamed over the target. A crash or a full disk mid-write leaves the old file whole.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "core/common/result.hpp"

namespace quillomore {

// `mode` is the permission of a newly created temporary file (and so of the new file).
// On failure the error is the system's text (strerror) and the target is unchanged.
Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode);

// Whether `name` is the name of a temporary file this module makes for a target called
// `target_name`: "." + target_name + "." + 16 hex digits + ".tmp".
bool is_temporary_name_for(std::string_view name, std::string_view target_name);

// Test seam: when set, called before each write(2) of the temporary file with the number of
// bytes written so far; answering false makes that write fail as if the disk were full.
using WriteFaultHook = bool (*)(std::size_t written_so_far);
void set_write_fault_hook_for_tests(WriteFaultHook hook);

// Reads a whole file; fails with the system's text.
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace quillomore
