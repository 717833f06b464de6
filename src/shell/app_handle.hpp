#pragma once
// What every command, handler and the watcher get: the application state, the platform and
// the clock. Cheap to copy; it refers to objects that live as long as the application.

#include <filesystem>
#include <string>

#include "core/common/clock.hpp"
#include "shell/platform/platform.hpp"
#include "shell/state/app_state.hpp"

namespace quillomore::shell {

// Where the running executable is and where an installed one lives, for
// `is_running_from_bundle`.
struct InstallLocation {
    // The install prefix's bin folder chosen when the project was configured.
    std::filesystem::path installed_bin_dir;
    // Empty: the running executable's own path is read from the system.
    std::filesystem::path executable_override;
};

InstallLocation default_install_location();

struct AppHandle;

// The tray's tooltip and menu refreshes, which the notifications snooze asks for. Built by the
// tray module; unset ones succeed without doing anything.
struct TrayRefresh {
    Status (*tooltip)(const AppHandle&) = nullptr;
    Status (*menu)(const AppHandle&) = nullptr;
};

struct AppHandle {
    AppState& state;
    Platform platform;
    const Clock& clock;
    InstallLocation install;
    TrayRefresh tray_refresh{};
};

}  // namespace quillomore::shell
