#pragma once
// The desktop application as a child process of an end-to-end test, in a home of the test's
// own, and the small helpers the end-to-end tests share: waiting for a condition, screenshots
// of the virtual display, the web engine's content process of the application.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillomore::testing {

using Clock = std::chrono::steady_clock;

// Its standard error (which carries the page's console lines in a developer build) is read
// line by line with the time each line arrived, and kept in a log file.
class AppProcess {
public:
    AppProcess(const std::filesystem::path& executable, const std::filesystem::path& home,
               const std::filesystem::path& log);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }

    // When a line holding `text` arrived, waiting up to `limit` for it.
    std::optional<Clock::time_point> wait_for_line(const std::string& text, std::chrono::milliseconds limit);
    bool has_line(const std::string& text) { return wait_for_line(text, std::chrono::milliseconds(0)).has_value(); }
    // Waits up to `limit` until `count` lines holding `text` have arrived.
    bool wait_for_lines(const std::string& text, std::size_t count, std::chrono::milliseconds limit);

    // The exit status once it ended on its own, or nothing when it did not end within `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
    // The exit status after `signal`, or nothing when it did not end within `limit`.
    std::optional<int> terminate(std::chrono::milliseconds limit, int signal);

private:
    void read_lines(int fd);

    std::ofstream log_;
    pid_t pid_ = -1;
    bool ended_ = false;
    Clock::time_point started_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, Clock::time_point>> lines_;
};

// The web engine's content process that the application started, found by its parent.
std::optional<pid_t> web_process_of(pid_t parent);

template <class Check>
bool eventually(std::chrono::milliseconds limit, Check check) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return check();
}

std::string read_text(const std::filesystem::path& path);
bool contains(const std::vector<std::string>& list, const std::string& item);

// The whole virtual screen as <output>/<name>.png; false when it could not be taken.
bool screenshot(const std::filesystem::path& output, const std::string& name);

}  // namespace quillomore::testing
