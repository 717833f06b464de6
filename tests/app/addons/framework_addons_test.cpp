/*
 * Tests the framework add-on commands (autostart, opener, updater and process restart) through
 * FrameworkAddons::handle, with a job queue that the test thread drains as its UI thread. The
 * fixture pins HOME and XDG_CONFIG_HOME to a scratch folder. It also records launched addresses
 * and restart requests and lets a test set `busy` to block restarts. Each call is answered either
 * at once or by a job posted to the queue, which call() runs until the answer arrives. The restart
 * tests fork and exec real processes to check the exit status and the environment the restarted
 * program sees.
 */
#include "app/addons/framework_addons.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>

#include "app/addons/minisign_signature.hpp"
#include "app/addons/local_update_server.hpp"
#include "core/common/atomic_file.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::app {
namespace {

namespace fs = std::filesystem;

// Jobs handed to "the UI thread", which is the test's own thread draining them.
class UiQueue {
public:
    // The job is pushed under the lock and waiters are notified after it is released.
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        changed_.notify_all();
    }
    // Runs posted jobs on this thread until `done` holds (or 20 s pass).
    bool run_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // done is checked before each job, so an answer given at once returns without waiting. If
        // no job arrives, wait_until reaches the deadline and the call reports false.
        while (!done()) {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_until(lock, deadline, [&] { return !jobs_.empty(); })) return false;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // The lock is released before the job runs, so a job may post further jobs without
            // blocking on the same mutex.
            lock.unlock();
            job();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
};

const shell::CallOrigin kMainPage{"main", true, "quillomore://localhost/index.html"};

class FrameworkAddonsTest : public ::testing::Test {
protected:
    testing::ScopedHome scratch;
    testing::ScopedEnv xdg{"XDG_CONFIG_HOME", (scratch.path() / "config").string()};
    UiQueue ui;
    std::vector<std::string> launched;
    int restart_requests = 0;
    bool busy = false;
    fs::path executable = scratch.path() / "bin" / "quillomore";

    // Every hook writes into a fixture field, so tests read launched, restart_requests and busy
    // directly. An empty ca_file is passed on as given.
    std::unique_ptr<FrameworkAddons> make(const UpdateServer& server, const std::string& ca_file = {}) {
        AddonEnvironment env;
        env.executable = executable;
        env.hooks.post_to_ui = [this](std::function<void()> job) { ui.post(std::move(job)); };
        env.hooks.restart_blocked = [this] { return busy; };
        env.hooks.request_restart = [this] { ++restart_requests; };
        env.launcher = [this](const std::string& url) -> Status {
            launched.push_back(url);
            return {};
        };
        env.ca_file = ca_file;
        return make_framework_addons(make_app_context(nullptr, server), std::move(env)).value();
    }

    // One call, answered through the UI queue when it is not answered at once.
    shell::CommandAnswer call(FrameworkAddons& addons, std::string_view key, const char* args = "{}") {
        std::optional<shell::CommandAnswer> answer;
        addons.handle(key, json::parse_strict(args).value(), kMainPage,
                      [&](shell::CommandAnswer a) { answer = std::move(a); });
        // The key is attached so a timeout names the command, and the fallback answer lets the
        // test go on to its next check.
        EXPECT_TRUE(ui.run_until([&] { return answer.has_value(); })) << key;
        return answer.value_or(shell::CommandAnswer(false, "no answer"));
    }
};

TEST_F(FrameworkAddonsTest, LaunchAtLoginFollowsTheEntry) {
    auto addons = make(UpdateServer{});
    // The scratch config starts empty, so is_enabled answers false before any enable.
    EXPECT_EQ(call(*addons, "plugin:autostart|is_enabled").envelope_text(), R"({"ok":false})");
    EXPECT_EQ(call(*addons, "plugin:autostart|enable").envelope_text(), R"({"ok":null})");
    EXPECT_EQ(call(*addons, "plugin:autostart|is_enabled").envelope_text(), R"({"ok":true})");
    // Enabling writes the entry under the pinned XDG_CONFIG_HOME, not the real home.
    EXPECT_TRUE(fs::exists(scratch.path() / "config/autostart/app.quillomore.desktop"));
    EXPECT_EQ(call(*addons, "plugin:autostart|disable").envelope_text(), R"({"ok":null})");
    EXPECT_EQ(call(*addons, "plugin:autostart|is_enabled").envelope_text(), R"({"ok":false})");
}

TEST_F(FrameworkAddonsTest, OpenerHandsOnlyScopedAddressesToTheDesktop) {
    auto addons = make(UpdateServer{});
    EXPECT_EQ(call(*addons, "plugin:opener|open_url", R"({"url":"https://example.org/guide"})").envelope_text(),
              R"({"ok":null})");
    // Even past the permission check, the opener keeps to its scope.
    EXPECT_EQ(call(*addons, "plugin:opener|open_url", R"({"url":"file:///etc/passwd"})").envelope_text(),
              R"({"err":"open_url refused: only mailto:, tel:, http:// and https:// addresses may be opened"})");
    // open_link applies the same scope directly. The refused link is never launched, so `launched`
    // holds only the two allowed addresses, in call order.
    EXPECT_FALSE(addons->open_link("javascript:alert(1)").ok());
    EXPECT_TRUE(addons->open_link("mailto:help@example.org").ok());
    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/guide", "mailto:help@example.org"}));
}

TEST_F(FrameworkAddonsTest, WithoutAnUpdateServerCheckAnswersNone) {
    auto addons = make(UpdateServer{});
    // With no host configured, check answers null. Install then fails because no check recorded an
    // update.
    EXPECT_EQ(call(*addons, "plugin:updater|check").envelope_text(), R"({"ok":null})");
    EXPECT_EQ(call(*addons, "plugin:updater|download_and_install", R"({"onEvent":4})").envelope_text(),
              R"({"err":"no update to install: no check has found one"})");
}

TEST_F(FrameworkAddonsTest, CheckInstallAndRestartEndToEnd) {
    testing_support::LocalUpdateServer https(scratch.path() / "tls", true);
    const auto key = testing_support::make_minisign_key_pair(scratch.path() / "keys", "project");
    fs::create_directories(executable.parent_path());
    ASSERT_TRUE(replace_file_atomically(executable, "old", 0755).ok());
    // These are the bytes the executable must hold after installing.
    const std::string package = "\x7f" "ELF 1.2.0";
    https.set("/packages/q", package);
    // The update host is what the build would be configured with: 127.0.0.1 and the test's port.
    const std::string host = https.url("").substr(std::string("https://").size());
    // The manifest's signature is made with the key pair whose public half is given to the
    // add-ons, so verification can pass.
    https.set("/updates/latest.json",
              json::OrderedJson{{"version", "1.2.0"},
                                {"url", https.url("/packages/q")},
                                {"signature", base64_encode(key.sign(package, "quillomore 1.2.0"))},
                                {"notes", "Faster start."}}
                  .dump());
    // The CA file lets the add-ons accept the local server's certificate.
    auto addons = make(UpdateServer{host, key.public_key_base64()}, https.ca_file().string());

    EXPECT_EQ(call(*addons, "plugin:updater|check").envelope_text(),
              R"({"ok":{"version":"1.2.0","currentVersion":"1.1.2","notes":"Faster start."}})");
    EXPECT_EQ(call(*addons, "plugin:updater|download_and_install", R"({"onEvent":4})").envelope_text(),
              R"({"ok":null})");
    // The executable was written as "old" above and now holds exactly the package bytes.
    EXPECT_EQ(read_whole_file(executable).value(), package);

    busy = true;  // an overlay is up or an AI parse runs
    EXPECT_EQ(call(*addons, "plugin:process|restart").envelope_text(),
              R"({"err":"restart refused: a reminder is showing or an AI parse is running"})");
    // A refused restart must never reach the request hook.
    EXPECT_EQ(restart_requests, 0);
    busy = false;
    EXPECT_EQ(call(*addons, "plugin:process|restart").envelope_text(), R"({"ok":null})");
    EXPECT_EQ(restart_requests, 1);
}

TEST_F(FrameworkAddonsTest, CommandsOutsideTheAddOnsAreRefused) {
    auto addons = make(UpdateServer{});
    // Each refused key is repeated in its error text.
    for (const char* key : {"plugin:process|exit", "plugin:event|listen", "plugin:global-shortcut|register"}) {
        EXPECT_EQ(call(*addons, key).envelope_text(),
                  std::string(R"({"err":")") + key + R"( is not a command this application carries out"})");
    }
}

// Checks three things: the restart command names this very test binary, exec_restart replaces a
// forked child with it, and some variables are held back from the restarted process.
TEST(ProcessRestart, StartsTheSameExecutableWithItsArgumentsAgain) {
    const RestartCommand self = current_restart_command().value();
    EXPECT_EQ(self.executable, running_executable().value());
    EXPECT_TRUE(self.executable.is_absolute());
    ASSERT_FALSE(self.arguments.empty());
    EXPECT_NE(self.arguments.front().find("app_addons_tests"), std::string::npos);

    // A restarted copy of this test binary that runs no test ends with status 0.
    const RestartCommand again{self.executable, {self.arguments.front(), "--gtest_filter=NoSuchTest.*"}};
    // The test forks so that exec_restart replaces the child, not the test runner. The child
    // reaches _exit(42) only if exec returns.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's standard output goes to /dev/null, which keeps the restarted copy's output
        // out of the test log.
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDOUT_FILENO);
        (void)exec_restart(again);
        ::_exit(42);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 must come from the restarted binary, since a returning exec would have exited with
    // 42.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Variables set for our own processes only do not reach the restarted one; others do.
    const pid_t checker = ::fork();
    ASSERT_GE(checker, 0);
    if (checker == 0) {
        ::setenv("QUILLOMORE_TEST_OWN_OPTION", "1", 1);
        ::setenv("QUILLOMORE_TEST_USER_OPTION", "1", 1);
        (void)exec_restart(RestartCommand{
            "/bin/sh",
            {"sh", "-c", R"(test -z "$QUILLOMORE_TEST_OWN_OPTION" && test -n "$QUILLOMORE_TEST_USER_OPTION")"},
            {"QUILLOMORE_TEST_OWN_OPTION"}});
        ::_exit(42);
    }
    ASSERT_EQ(::waitpid(checker, &status, 0), checker);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the restarted process saw the wrong environment";

    // Exec fails and returns for a path that does not exist, and the message carries the system's
    // error text.
    const Status failed = exec_restart(RestartCommand{"/nonexistent/quillomore", {"quillomore"}});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "cannot restart /nonexistent/quillomore: No such file or directory");
}

}  // namespace
}  // namespace quillomore::app
