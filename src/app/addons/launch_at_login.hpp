#pragma once
// Launch at login through an XDG autostart entry: $XDG_CONFIG_HOME/autostart/app.quillomore.desktop
// (~/.config/autostart without XDG_CONFIG_HOME). The entry is ours when its Exec= names this
// executable; an entry that is hidden, switched off, unreadable as an entry or for another
// executable counts as disabled.

#include <filesystem>
#include <string>

#include "core/common/result.hpp"

namespace quillomore::app {

struct LaunchAtLoginSettings {
    std::filesystem::path entry_path;  // the .desktop file
    std::filesystem::path executable;  // what the entry starts
    std::string name;                  // Name=
    std::string comment;               // Comment=
};

// The entry's path for the identifier, from XDG_CONFIG_HOME or the home folder.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier);

class LaunchAtLogin {
public:
    explicit LaunchAtLogin(LaunchAtLoginSettings settings) : settings_(std::move(settings)) {}

    Result<bool> is_enabled() const;
    // Writes the entry whole, replacing any other, creating the autostart folder when missing.
    Status enable() const;
    // Removes the entry; no entry is success.
    Status disable() const;

    const LaunchAtLoginSettings& settings() const { return settings_; }

private:
    LaunchAtLoginSettings settings_;
};

}  // namespace quillomore::app
