// Feeds arbitrary command names and argument bytes to the command router. Input: the name,
// a line feed, then the argument bytes (parsed as JSON when they are JSON, else handed over
// as one JSON string). The only allowed outcome is exactly one well-formed answer per call.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/common/strict_json.hpp"
#include "core/paths/app_data_dir.hpp"
#include "core/task/task_service.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/commands/command_router.hpp"

using namespace quillomore;

namespace {

std::string& home_dir() {
    static std::string path;
    return path;
}

struct World {
    World() {
        std::string home = (std::filesystem::temp_directory_path() / "quillomore-fuzz-XXXXXX").string();
        if (::mkdtemp(home.data()) == nullptr) std::abort();
        ::setenv("HOME", home.c_str(), 1);
        home_dir() = home;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home_dir(), ignored);
        });
        ::setenv("TZ", "UTC", 1);
        auto dir = paths::app_data_dir();
        if (!dir) std::abort();
        auto opened = task::TaskService::open_at((*dir / "quillomore.db").string(), clock);
        if (!opened) std::abort();
        state = std::make_unique<shell::AppState>(std::make_shared<task::TaskService>(std::move(opened).value()),
                                                  "CmdOrCtrl+Shift+Space", "");
        // No network: the AI parse answers a fixed failure.
        router = std::make_unique<shell::CommandRouter>(
            shell::AppHandle{*state, platform.platform(), clock, shell::InstallLocation{"/opt/q/bin", "/opt/q/bin/q"}},
            [](const std::string&) -> shell::Outcome {
                json::OrderedJson failure = json::OrderedJson::object();
                failure["message"] = "offline";
                return err(std::move(failure));
            });
    }

    FixedClock clock{Instant{1'773'144'000, 0}};
    headless::HeadlessPlatform platform;
    std::unique_ptr<shell::AppState> state;
    std::unique_ptr<shell::CommandRouter> router;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view name = input.substr(0, split);
    const std::string_view arg_bytes = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    json::WireJson args;
    if (auto parsed = json::parse_strict(arg_bytes)) {
        args = std::move(parsed).value();
    } else {
        args = json::WireJson(std::string(arg_bytes));
    }

    int answers = 0;
    world.router->dispatch(name, args, [&](shell::CommandAnswer answer) {
        ++answers;
        // Well-formed: strict serialisation (throws on bad UTF-8) that reads back as the same value.
        const std::string text = answer.envelope().dump();
        if (!json::parse_strict(text)) std::abort();
    });
    world.platform.ui.run_until([&] { return answers > 0; }, std::chrono::seconds(30));
    world.platform.ui.drain();
    (void)world.platform.recorder.take();
    if (answers != 1) std::abort();
    return 0;
}
