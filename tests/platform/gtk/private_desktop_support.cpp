#include "platform/gtk/private_desktop.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quillomore::gtk::testing {
namespace {

pid_t xvfb_pid = 0;
pid_t bus_pid = 0;
std::filesystem::path bus_config;

// Starts `argv` with `fd_arg` naming the write end of a pipe; answers the first line written
// to it (Xvfb writes its display number, dbus-daemon its address).
std::string spawn_reporting(std::vector<std::string> argv, pid_t& pid, const std::string& fd_prefix) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    argv.push_back(fd_prefix + std::to_string(fds[1]));
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    return line;
}

}  // namespace

std::string start_private_desktop() {
    ::unsetenv("WAYLAND_DISPLAY");
    // -noreset: the tests open and close connections of their own, and a server that resets
    // whenever its last client leaves refuses whoever connects during the reset.
    const std::string display = spawn_reporting(
        {"Xvfb", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x800x24", "-displayfd"}, xvfb_pid, "");
    if (display.empty()) return "Xvfb did not start (is the xvfb package installed?)";
    ::setenv("DISPLAY", (":" + display).c_str(), 1);

    // A bus of our own with no service directories: nothing on it is started on demand.
    bus_config = std::filesystem::temp_directory_path() / ("quillomore-test-bus-" + std::to_string(getpid()) + ".conf");
    std::ofstream(bus_config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    const std::string address = spawn_reporting(
        {"dbus-daemon", "--nofork", "--config-file=" + bus_config.string()}, bus_pid, "--print-address=");
    if (address.empty()) return "dbus-daemon did not start";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return {};
}

void stop_private_desktop() {
    for (pid_t* pid : {&bus_pid, &xvfb_pid}) {
        if (*pid > 0) {
            kill(*pid, SIGTERM);
            waitpid(*pid, nullptr, 0);
            *pid = 0;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(bus_config, ignored);
}

}  // namespace quillomore::gtk::testing
