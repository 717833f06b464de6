#pragma once
// A headless application for tests: the real state, the headless platform and a fixed clock.

#include <memory>
#include <string>

#include "core/common/clock.hpp"
#include "platform/headless/headless_platform.hpp"
#include "shell/app_handle.hpp"

namespace quillomore::testing {

struct HeadlessApp {
    explicit HeadlessApp(std::shared_ptr<task::TaskService> service = nullptr,
                         std::string main_shortcut = "CmdOrCtrl+Shift+Space", std::string ai_shortcut = "")
        : state(std::move(service), std::move(main_shortcut), std::move(ai_shortcut)) {}

    shell::AppHandle handle() { return shell::AppHandle{state, headless.platform(), clock, install}; }

    headless::HeadlessPlatform headless;
    shell::AppState state;
    FixedClock clock{Instant{1'700'000'000, 0}};
    shell::InstallLocation install{"/opt/quillomore/bin", "/opt/quillomore/bin/quillomore"};
};

}  // namespace quillomore::testing
