#pragma once
// Runs the quillomore-bridge driver once as a subprocess: the given input lines on its
// standard input, a private HOME and a pinned TZ; collects its output lines and exit status.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace quillomore::testing {

struct BridgeRun {
    std::vector<std::string> lines;  // every output line, as printed
    std::string error_text;          // everything written on standard error
    int exit_status = -1;            // -1: did not exit normally
};

inline BridgeRun run_bridge(const std::filesystem::path& home, const std::vector<std::string>& input,
                            const std::string& zone = "UTC") {
    const std::filesystem::path in_path = home / "bridge-input.jsonl";
    const std::filesystem::path out_path = home / "bridge-output.jsonl";
    const std::filesystem::path err_path = home / "bridge-errors.txt";
    {
        std::ofstream in(in_path);
        for (const std::string& line : input) in << line << '\n';
    }

    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("TZ=", 0) == 0) continue;
        env_text.push_back(entry);
    }
    env_text.push_back("HOME=" + home.string());
    env_text.push_back("TZ=" + zone);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = QUILLOMORE_BRIDGE_PATH;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    BridgeRun run;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);

    std::ifstream out(out_path);
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    std::ostringstream errors;
    errors << std::ifstream(err_path).rdbuf();
    run.error_text = errors.str();
    return run;
}

// One output line in short form: `event NAME PAYLOAD`, `ui OPERATION`, `ok VALUE`, `err VALUE`.
inline std::string short_form(const std::string& line) {
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "unreadable " + line;
    if (j.contains("event")) return "event " + j["event"].get<std::string>() + " " + j["payload"].dump();
    if (j.contains("ui")) return "ui " + j["ui"].get<std::string>();
    if (j.contains("ok")) return "ok " + j["ok"].dump();
    if (j.contains("err")) return "err " + j["err"].dump();
    return "unknown " + line;
}

// The output split into one group per input line: everything up to and including its answer.
inline std::vector<std::vector<std::string>> answers(const BridgeRun& run) {
    std::vector<std::vector<std::string>> groups(1);
    for (const std::string& line : run.lines) {
        groups.back().push_back(short_form(line));
        const std::string& last = groups.back().back();
        if (last.rfind("ok ", 0) == 0 || last.rfind("err ", 0) == 0) groups.emplace_back();
    }
    if (groups.back().empty()) groups.pop_back();
    return groups;
}

}  // namespace quillomore::testing
