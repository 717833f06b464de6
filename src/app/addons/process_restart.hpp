#pragma once
// Restarting the application: the event loop is asked to end and, once it has let go of its
// windows and threads, main replaces the process with a fresh start of the same executable and
// arguments. The executable's path is taken at start, so that a restart after an update starts
// the new file and not the replaced one still held open.

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::app {

struct RestartCommand {
    std::filesystem::path executable;
    std::vector<std::string> arguments;  // argv, the program name first
    // Variables of our environment the new process does not get: those set at start for our
    // own processes only, which the restarted program sets again as it sees fit.
    std::vector<std::string> not_inherited = {};
};

// The running executable's resolved path.
Result<std::filesystem::path> running_executable();

// The executable and the arguments this process was started with.
Result<RestartCommand> current_restart_command();

// Replaces the process; returns only on failure, with the system's text.
Status exec_restart(const RestartCommand& command);

}  // namespace quillomore::app
