#pragma once
// The command router over a real task database in a throw-away HOME, the headless platform
// and a fixed clock (the store reads the same clock), with the zone pinned to UTC.

#include <fstream>
#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "core/common/strict_json.hpp"
#include "core/paths/app_data_dir.hpp"
#include "core/task/task_service.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/commands/command_router.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::testing {

// What a reply received. The reply and the test own it together: a reply that runs only after
// the test stopped waiting (in a later drain) still writes into live memory.
class ReplyLog {
public:
    std::size_t count() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return answers_.size();
    }
    shell::CommandAnswer first() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return answers_.empty() ? shell::CommandAnswer{} : answers_.front();
    }
    void add(shell::CommandAnswer a) {
        std::lock_guard<std::mutex> guard(mutex_);
        answers_.push_back(std::move(a));
    }

private:
    mutable std::mutex mutex_;
    std::vector<shell::CommandAnswer> answers_;
};

// A reply that records into `log` and keeps it alive.
inline shell::CommandReply recording_reply(const std::shared_ptr<ReplyLog>& log) {
    return [log](shell::CommandAnswer a) { log->add(std::move(a)); };
}

class RouterTest : public ::testing::Test {
protected:
    RouterTest() {
        auto dir = paths::app_data_dir();
        EXPECT_TRUE(dir.ok());
        auto opened = task::TaskService::open_at((*dir / "quillomore.db").string(), clock);
        EXPECT_TRUE(opened.ok());
        service = std::make_shared<task::TaskService>(std::move(opened).value());
        state = std::make_unique<shell::AppState>(service, "CmdOrCtrl+Shift+Space", "");
        router = std::make_unique<shell::CommandRouter>(handle(), [this](const std::string& text) { return ai(text); });
    }

    shell::AppHandle handle() { return shell::AppHandle{*state, headless.platform(), clock, install}; }

    // One call; the answer after the UI queue has run.
    shell::CommandAnswer call(const std::string& name, const std::string& args_json = "{}") {
        auto args = json::parse_strict(args_json);
        EXPECT_TRUE(args.ok()) << args_json;
        auto replies = std::make_shared<ReplyLog>();
        router->dispatch(name, *args, recording_reply(replies));
        headless.ui.run_until([replies] { return replies->count() > 0; }, std::chrono::seconds(5));
        EXPECT_EQ(replies->count(), 1u) << name;
        shell::CommandAnswer answer = replies->first();
        // Answers written straight as text are read back, so tests look inside every answer alike.
        if (answer.rendered) answer.value = json::OrderedJson::parse(*answer.rendered);
        return answer;
    }
    std::string ok(const std::string& name, const std::string& args_json = "{}") {
        shell::CommandAnswer a = call(name, args_json);
        EXPECT_TRUE(a.ok) << name << " " << a.value_text();
        return a.value_text();
    }
    std::string error(const std::string& name, const std::string& args_json = "{}") {
        shell::CommandAnswer a = call(name, args_json);
        EXPECT_FALSE(a.ok) << name << " " << a.value.dump();
        return a.value.is_string() ? a.value.get<std::string>() : a.value.dump();
    }

    // A stored reminder due `offset_seconds` from now; answers its id.
    std::string reminder(const std::string& title, std::int64_t offset_seconds) {
        const Instant due = *add_seconds(clock.now_utc(), offset_seconds);
        shell::CommandAnswer a = call("create_timed_task", R"({"title":")" + title + R"(","dueAtIso":")" +
                                                               format_json_instant(due) + R"("})");
        EXPECT_TRUE(a.ok) << a.value.dump();
        return a.value["id"].get<std::string>();
    }

    // "event NAME PAYLOAD" / "ui OPERATION", in order, and cleared.
    std::vector<std::string> log() {
        std::vector<std::string> out;
        for (const headless::Recorded& r : headless.recorder.take()) {
            out.push_back(r.kind == headless::Recorded::Kind::Event ? "event " + r.name + " " + r.payload.dump()
                                                                    : "ui " + r.name);
        }
        return out;
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const std::string& line : log()) {
            if (line.rfind("event ", 0) == 0) out.push_back(line.substr(6));
        }
        return out;
    }

    std::filesystem::path data_file(const char* name) { return home.path() / ".quillomore" / name; }
    void write_file(const char* name, const std::string& text) { std::ofstream(data_file(name)) << text; }

    // The AI parse the router runs on its worker; tests replace it.
    std::function<shell::Outcome(const std::string&)> ai = [](const std::string&) -> shell::Outcome {
        return json::OrderedJson{{"title", "t"}, {"dueAtIso", "2030-01-01T00:00:00Z"}};
    };

    ScopedHome home;
    ScopedTimeZone zone{"UTC"};
    FixedClock clock{*Instant::from_utc_fields(2026, 3, 10, 12, 0, 0)};
    shell::InstallLocation install{"/opt/quillomore/bin", "/opt/quillomore/bin/quillomore"};
    headless::HeadlessPlatform headless;
    std::shared_ptr<task::TaskService> service;
    std::unique_ptr<shell::AppState> state;
    std::unique_ptr<shell::CommandRouter> router;
};

}  // namespace quillomore::testing
