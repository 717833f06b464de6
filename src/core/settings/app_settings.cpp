/*
 * Puts a settings record into its canonical form in place and reports which fields moved, so a
 * reader can tell whether the stored file needs rewriting.
 */
#include "core/settings/app_settings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shortcut/shortcut_text.hpp"

namespace quillomore {

SettingsNormalization normalize_settings(AppSettings& settings) {
    SettingsNormalization changed;

    std::string shortcut = shortcut::normalize_global_shortcut_string(settings.global_shortcut);
    changed.shortcut_changed = shortcut != settings.global_shortcut;
    settings.global_shortcut = std::move(shortcut);

    const double background_before = settings.background_transparency;
    if (settings.background_transparency < kMinBackgroundTransparency) {
        settings.background_transparency = kMinBackgroundTransparency;
    } else if (settings.background_transparency > kMaxBackgroundTransparency) {
        settings.background_transparency = kMaxBackgroundTransparency;
    }
    // A clamp moves the value by far more than epsilon: 0.9 becomes 0.8, a difference of 0.1, so
    // the flag is set. A value already in range gives a difference of 0 and stays unflagged.
    changed.background_changed = std::fabs(settings.background_transparency - background_before) >
                                 std::numeric_limits<double>::epsilon();

    const std::int64_t minutes_before = settings.default_snooze_minutes;
    settings.default_snooze_minutes =
        std::clamp(settings.default_snooze_minutes, kMinDefaultSnoozeMinutes, kMaxDefaultSnoozeMinutes);
    changed.snooze_minutes_changed = settings.default_snooze_minutes != minutes_before;

    if (settings.accountability_mode && !settings.show_snooze_count) {
        settings.accountability_mode = false;
        changed.accountability_switched_off = true;
    }
    return changed;
}

}  // namespace quillomore
