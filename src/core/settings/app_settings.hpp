#pragma once
// The user's preferences as stored in settings.json. Nothing keeps this record in memory:
// every caller reads the file again, changes the fields it owns and writes the whole record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/quiet_hours/quiet_hours_rule.hpp"

namespace quillomore {

// Default member values form the defaults record, used whenever the file cannot serve.
struct AppSettings {
    std::string global_shortcut = "CmdOrCtrl+Shift+Space";
    std::string ai_toggle_shortcut;
    double background_transparency = 0.38;
    double content_transparency = 0.38;
    double veil_transparency = 0.38;
    std::int64_t default_snooze_minutes = 5;
    // The earlier single quiet-hours window; read so start-up can turn it into a rule, never written.
    std::optional<std::string> quiet_hours_start;
    std::optional<std::string> quiet_hours_end;
    std::optional<std::string> quiet_hours_days;
    std::vector<QuietHoursRule> quiet_hours_rules;
    bool ai_enabled = false;
    std::string ai_base_url;
    std::string ai_api_key;  // where the AI key lived before the keyring; kept here only while the keyring fails
    std::string ai_model;
    bool ai_default_enabled = false;
    bool show_snooze_count = false;
    bool accountability_mode = false;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

inline constexpr double kMinBackgroundTransparency = 0.15;
inline constexpr double kMaxBackgroundTransparency = 0.8;
inline constexpr std::int64_t kMinDefaultSnoozeMinutes = 1;
inline constexpr std::int64_t kMaxDefaultSnoozeMinutes = 240;

// What normalising changed, so the reader knows whether the file needs a rewrite.
struct SettingsNormalization {
    bool shortcut_changed = false;
    bool background_changed = false;  // moved by more than one ulp at 1.0
    bool snooze_minutes_changed = false;
    bool accountability_switched_off = false;

    bool any() const {
        return shortcut_changed || background_changed || snooze_minutes_changed || accountability_switched_off;
    }
};

// Canonical shortcut, clamped background transparency and snooze minutes, and accountability
// mode only together with the visible snooze count. The two other transparencies are left
// to the appearance commands, which apply limits of their own.
SettingsNormalization normalize_settings(AppSettings& settings);

}  // namespace quillomore
