/*
 * Reads and writes appearance and snooze preferences in the settings file, reading the file afresh
 * on each call. Each setter clamps its input to a fixed range and then does a read, change and
 * write of the whole settings record while holding the settings lock, so two setters cannot
 * overwrite each other's fields. Content and veil transparency read a stored zero as "follow the
 * background". The two snooze flags are linked: accountability mode can be on only while the
 * snooze count is shown, and both setters answer the pair of flags.
 */
#include "shell/commands/preference_commands.hpp"

#include <algorithm>
#include <cmath>

#include "core/settings/settings_file.hpp"

namespace quillomore::shell::commands {
namespace {

// Lower bound first, then upper bound. A NaN cannot reach here from JSON, but it would land
// on the lower bound rather than be stored.
double clamp_number(double value, double lower, double upper) {
    if (!(value >= lower)) value = lower;
    if (value > upper) value = upper;
    return value;
}

json::OrderedJson snooze_controls(const AppSettings& s) {
    json::OrderedJson out = json::OrderedJson::object();
    out["showSnoozeCount"] = s.show_snooze_count;
    out["accountabilityMode"] = s.accountability_mode;
    return out;
}

// Answers the stored value, which is the clamped one and not the caller's input. A failed write is
// answered as the write's error text.
template <class Field, class Value>
Outcome store(Field AppSettings::*field, Value value) {
    const auto settings_hold = hold_settings_lock();
    AppSettings settings = read_settings();
    settings.*field = value;
    if (Status written = write_settings(settings); !written) return fail(written.error());
    return json::OrderedJson(value);
}

// A stored 0.0 reads as the background value. For example, content 0.0 with background 0.4 answers
// 0.4.
double or_background(double value, const AppSettings& s) { return value == 0.0 ? s.background_transparency : value; }

}  // namespace

Outcome get_background_transparency() { return json::OrderedJson(read_settings().background_transparency); }

Outcome set_background_transparency(double value) {
    // For example, 0.9 is stored and answered as 0.8, and 0.05 as 0.15.
    return store(&AppSettings::background_transparency, clamp_number(value, 0.15, 0.8));
}

Outcome get_content_transparency() {
    const AppSettings s = read_settings();
    return json::OrderedJson(or_background(s.content_transparency, s));
}

Outcome set_content_transparency(double value) {
    return store(&AppSettings::content_transparency, clamp_number(value, 0.15, 0.8));
}

Outcome get_veil_transparency() {
    const AppSettings s = read_settings();
    return json::OrderedJson(or_background(s.veil_transparency, s));
}

Outcome set_veil_transparency(double value) {
    return store(&AppSettings::veil_transparency, clamp_number(value, 0.0, 1.0));
}

Outcome get_default_snooze_minutes() { return json::OrderedJson(read_settings().default_snooze_minutes); }

Outcome set_default_snooze_minutes(std::int64_t value) {
    // For example, 0 becomes 1 and 500 becomes 240.
    return store(&AppSettings::default_snooze_minutes, std::clamp<std::int64_t>(value, 1, 240));
}

Outcome get_snooze_controls() { return snooze_controls(read_settings()); }

Outcome set_show_snooze_count(bool value) {
    const auto settings_hold = hold_settings_lock();
    AppSettings settings = read_settings();
    settings.show_snooze_count = value;
    // Hiding the count also switches accountability off, which keeps the rule that accountability
    // needs the count shown.
    if (!value) settings.accountability_mode = false;
    if (Status written = write_settings(settings); !written) return fail(written.error());
    // Both flags are answered because this call may have changed the other one too.
    return snooze_controls(settings);
}

Outcome set_accountability_mode(bool value) {
    const auto settings_hold = hold_settings_lock();
    AppSettings settings = read_settings();
    // A request for true while the count is hidden stores false and answers it; this is not an
    // error.
    settings.accountability_mode = value && settings.show_snooze_count;
    if (Status written = write_settings(settings); !written) return fail(written.error());
    return snooze_controls(settings);
}

}  // namespace quillomore::shell::commands
