#pragma once
// The hidden data folder in the user's home folder that holds every file of the application.

#include <filesystem>
#include <string>

#include "core/common/result.hpp"

namespace quillomore::paths {

// Answers ~/.quillomore, creating it when needed and moving the data of the application's
// earlier name (~/.vospel, vospel.db) into place once. Called by every reader and writer of
// the data files; nothing caches the answer.
Result<std::filesystem::path, std::string> app_data_dir();

// Removes the temporary files that a process stopped mid-write left in the data folder
// `dir` (only names of the pattern the data files' atomic writes use, for those files).
// Start-up calls it once, before anything else writes there.
void remove_leftover_temporary_files(const std::filesystem::path& dir);

// The home folder: HOME when set and not empty, else the password database.
Result<std::filesystem::path, std::string> home_dir();

}  // namespace quillomore::paths
