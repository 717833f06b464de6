/*
 * Runs the desktop application as a forked child with its standard error piped to a reader thread.
 * The thread splits the stream into lines, appends each one to the log file and to a timestamped
 * list under a mutex, and wakes every waiter. The waiting methods scan that whole list from its
 * start, so they also match lines that arrived before the call. Exit is detected by polling
 * waitpid. The destructor kills and reaps a child no test has reaped, then joins the reader, which
 * stops at end of file. Free helpers find the child's web process in /proc, read files and take
 * screenshots.
 */
#include "desktop/app_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace quillomore::testing {

using namespace std::chrono_literals;

AppProcess::AppProcess(const std::filesystem::path& executable, const std::filesystem::path& home,
                       const std::filesystem::path& log)
    : log_(log), started_(Clock::now()) {
    int out[2];
    // A constructor has no way to report failure, so a failed pipe aborts the test run.
    if (pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
        // The read end sees end of file only once every copy of the write end is closed, so the
        // child closes both originals after the dup2, and the parent closes its own copy below.
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        // Toolkit libraries keep caches for the life of the process; these tests are about
        // windows, the headless tests check our own memory.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        // The child's name in argv[0] is fixed, whatever the executable path is.
        execl(executable.c_str(), "quillomore", static_cast<char*>(nullptr));
        // This is reached only when exec fails; _exit skips the atexit handlers and stream buffers
        // copied from the test process.
        _exit(127);
    }
    close(out[1]);
    reader_ = std::thread([this, fd = out[0]] { read_lines(fd); });
}

AppProcess::~AppProcess() {
    // Runs only for a child not yet reaped by wait_for_exit; it is killed and reaped so no zombie
    // outlives the test.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
}

// Returns the arrival time of the earliest matching line. The predicate is checked before any
// wait, so a zero limit, as has_line uses, means a single check.
std::optional<Clock::time_point> AppProcess::wait_for_line(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    std::optional<Clock::time_point> seen;
    changed_.wait_for(lock, limit, [&] {
        for (const auto& [line, at] : lines_) {
            if (line.find(text) != std::string::npos) {
                seen = at;
                return true;
            }
        }
        return false;
    });
    return seen;
}

// Counts every matching line since start. For example, the second "frontend_ready answered" after
// a page reload makes the count reach 2.
bool AppProcess::wait_for_lines(const std::string& text, std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        std::size_t n = 0;
        for (const auto& entry : lines_) n += entry.first.find(text) != std::string::npos ? 1 : 0;
        return n >= count;
    });
}

// The do-while polls at least once, even with a zero limit. A child killed by signal 9 reports 128
// + 9 = 137.
std::optional<int> AppProcess::wait_for_exit(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(50ms);
    } while (Clock::now() < until);
    return std::nullopt;
}

std::optional<int> AppProcess::terminate(std::chrono::milliseconds limit, int signal) {
    kill(pid_, signal);
    return wait_for_exit(limit);
}

void AppProcess::read_lines(int fd) {
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        // Only complete lines are emitted; a partial line stays in pending until its newline
        // arrives. The log keeps the newline, while the list stores the line without it.
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::lock_guard lock(mutex_);
            log_ << pending.substr(0, end + 1) << std::flush;
            lines_.emplace_back(pending.substr(0, end), Clock::now());
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    close(fd);
}

std::optional<pid_t> web_process_of(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid;
        std::string comm;
        std::string state;
        long ppid = 0;
        stat >> pid >> comm >> state >> ppid;
        // The kernel cuts the process name in stat to 15 characters, hence the truncated name. The
        // first match found is returned.
        if (ppid == parent && comm.find("WebKitWebProces") != std::string::npos) return std::stoi(pid);
    }
    return std::nullopt;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    // A missing file yields an empty string, which the tests read as "nothing recorded yet".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool screenshot(const std::filesystem::path& output, const std::string& name) {
    std::filesystem::create_directories(output);
    // ImageMagick's import captures the root window; the path is single-quoted for the shell, and
    // a zero exit status counts as success.
    const std::string command = "import -window root '" + (output / (name + ".png")).string() + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace quillomore::testing
