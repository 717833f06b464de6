/*
 * Decides whether the installed executable may be replaced, and replaces it. is_package_managed
 * first asks dpkg-query whether a package lists the path, also under its name from before /usr was
 * merged, and then falls back to rules on path prefixes. check_replaceable adds tests for an
 * absolute path, a regular file and write access. replace_executable runs none of these tests
 * itself; it keeps the old permission bits and passes the bytes to replace_file_atomically.
 */
#include "app/addons/executable_replacement.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/atomic_file.hpp"

extern char** environ;

namespace quillomore::app {
namespace {

// When this file is not executable, dpkg_lists answers false, and only the prefix rules below
// decide.
constexpr const char* kDpkgQuery = "/usr/bin/dpkg-query";

// dpkg-query -S takes a glob; an absolute one is matched exactly once its wildcards are escaped.
std::string dpkg_pattern(const std::string& path) {
    std::string out;
    for (char c : path) {
        // For example, /opt/a[1]/q is passed as /opt/a\[1]/q.
        if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool dpkg_lists(const std::string& path) {
    if (::access(kDpkgQuery, X_OK) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output is discarded; only the exit status is used.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string pattern = dpkg_pattern(path);
    std::array<char*, 4> argv{const_cast<char*>(kDpkgQuery), const_cast<char*>("-S"), pattern.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, kDpkgQuery, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // Waits for the child, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // dpkg-query -S exits with 0 only when some package lists the path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool below(const std::string& path, std::string_view folder) {
    // A '/' must follow the folder, so /usrx/q is not below /usr, and /usr itself is not below
    // /usr.
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

bool is_package_managed(const std::filesystem::path& file) {
    // Normalising first means /usr/../opt/q is judged as /opt/q.
    const std::string path = file.lexically_normal().string();
    if (dpkg_lists(path)) return true;
    // With /usr merged, dpkg still records /bin/x for /usr/bin/x.
    for (std::string_view merged : {"/usr/bin", "/usr/sbin", "/usr/lib"}) {
        // substr(4) drops the "/usr" prefix: /usr/bin/q is asked again as /bin/q.
        if (below(path, merged) && dpkg_lists(path.substr(4))) return true;
    }
    // Anything else below /usr, except /usr/local, counts as managed even when dpkg does not list
    // it or is absent.
    if (below(path, "/usr") && !below(path, "/usr/local")) return true;
    for (std::string_view system : {"/bin", "/sbin", "/lib"}) {
        if (below(path, system)) return true;
    }
    return false;
}

Status check_replaceable(const std::filesystem::path& executable) {
    if (!executable.is_absolute()) return err("the installed executable's path is not absolute: " + executable.string());
    struct stat st {};
    if (::stat(executable.c_str(), &st) != 0) {
        return err("cannot find the installed executable " + executable.string() + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return err("the installed executable is not a regular file: " + executable.string());
    if (is_package_managed(executable)) {
        return err("updates of " + executable.string() + " come from the system's package manager");
    }
    // The folder must be writable too, because the new file is created beside the old one and
    // renamed over it.
    if (::access(executable.c_str(), W_OK) != 0 || ::access(executable.parent_path().c_str(), W_OK) != 0) {
        return err("cannot replace " + executable.string() + ": " + std::strerror(errno));
    }
    return {};
}

Status replace_executable(const std::filesystem::path& executable, std::string_view bytes) {
    struct stat st {};
    if (::stat(executable.c_str(), &st) != 0) return err(std::string(std::strerror(errno)));
    // Only the rwx bits are kept, so setuid, setgid and sticky bits are dropped, and owner execute
    // is added: 0644 becomes 0744, and 04755 becomes 0755.
    const mode_t mode = (st.st_mode & 0777) | S_IXUSR;
    if (Status replaced = replace_file_atomically(executable, bytes, mode); !replaced) {
        return err("cannot replace " + executable.string() + ": " + replaced.error());
    }
    return {};
}

}  // namespace quillomore::app
