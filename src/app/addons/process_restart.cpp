/*
 * Collects what is needed to start the running program again: the resolved executable from
 * /proc/self/exe and the arguments from /proc/self/cmdline. exec_restart then replaces the process
 * with execve and passes on the environment minus the named variables.
 */
#include "app/addons/process_restart.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/common/atomic_file.hpp"

namespace quillomore::app {

Result<std::filesystem::path> running_executable() {
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return err("cannot find the running executable: " + ec.message());
    // The kernel marks a file that was replaced after start.
    constexpr std::string_view kDeleted = " (deleted)";
    // A path such as "/opt/q/quillomore (deleted)" becomes "/opt/q/quillomore".
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return std::filesystem::path(path);
}

Result<RestartCommand> current_restart_command() {
    auto executable = running_executable();
    if (!executable) return err(std::move(executable).error());
    auto cmdline = read_whole_file("/proc/self/cmdline");
    if (!cmdline) return err("cannot read the process's arguments: " + cmdline.error());
    RestartCommand command{std::move(*executable), {}};
    std::size_t start = 0;
    // cmdline is NUL-separated and ends with a NUL. "q\0--x\0" gives "q" and "--x", and the final
    // NUL adds no empty argument because start then equals the size.
    while (start < cmdline->size()) {
        const std::size_t end = cmdline->find('\0', start);
        command.arguments.push_back(cmdline->substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // An empty cmdline still yields an argv whose program name is the executable path.
    if (command.arguments.empty()) command.arguments.push_back(command.executable.string());
    return command;
}

Status exec_restart(const RestartCommand& command) {
    std::vector<char*> argv;
    argv.reserve(command.arguments.size() + 1);
    // The pointers refer into command's strings, which stay alive through the execve call;
    // const_cast only fits execve's char* parameters.
    for (const std::string& arg : command.arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The name is the text before the first '='; an entry without '=' is compared whole.
        const std::string_view name = text.substr(0, text.find('='));
        if (std::ranges::find(command.not_inherited, name) == command.not_inherited.end()) envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    ::execve(command.executable.c_str(), argv.data(), envp.data());
    return err("cannot restart " + command.executable.string() + ": " + std::strerror(errno));
}

}  // namespace quillomore::app
