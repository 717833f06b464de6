/*
 * Turns settings.json text into an AppSettings record and back. Parsing checks that the text is
 * one JSON object. visit_record then walks its members against kFieldNames, and read_field stores
 * each one into the matching member through assign. Keys that are absent keep the defaults from
 * AppSettings. Serialising refuses non-finite transparencies, builds an ordered object key by key
 * and dumps it with a two-space indent, turning a library exception into a plain error message.
 */
#include "core/settings/settings_json.hpp"

#include <array>
#include <cmath>

#include "core/common/strict_json.hpp"

namespace quillomore {
namespace {

// Each enumerator is the index of its key in kFieldNames and the value visit_record passes to
// read_field, so the two lists must stay in the same order. kFieldCount sizes the name array.
enum Field : std::size_t {
    kGlobalShortcut,
    kAiToggleShortcut,
    kBackgroundTransparency,
    kContentTransparency,
    kVeilTransparency,
    kDefaultSnoozeMinutes,
    kQuietHoursStart,
    kQuietHoursEnd,
    kQuietHoursDays,
    kQuietHoursRules,
    kAiEnabled,
    kAiBaseUrl,
    kAiApiKey,
    kAiModel,
    kAiDefaultEnabled,
    kShowSnoozeCount,
    kAccountabilityMode,
    kFieldCount,
};

constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "global_shortcut",   "ai_toggle_shortcut",  "background_transparency", "content_transparency",
    "veil_transparency", "default_snooze_minutes", "quiet_hours_start",    "quiet_hours_end",
    "quiet_hours_days",  "quiet_hours_rules",   "ai_enabled",              "ai_base_url",
    "ai_api_key",        "ai_model",            "ai_default_enabled",      "show_snooze_count",
    "accountability_mode",
};

// A failed read returns its error and leaves target unchanged, so a field keeps its default value
// unless a value of the right type arrives.
template <class T>
Status assign(Result<T> read, T& target) {
    if (!read) return err(std::move(read).error());
    target = std::move(read).value();
    return {};
}

Status read_field(AppSettings& s, std::size_t field, const json::WireJson& v) {
    switch (field) {
        case kGlobalShortcut: return assign(json::read_string(v), s.global_shortcut);
        case kAiToggleShortcut: return assign(json::read_string(v), s.ai_toggle_shortcut);
        case kBackgroundTransparency: return assign(json::read_f64(v), s.background_transparency);
        case kContentTransparency: return assign(json::read_f64(v), s.content_transparency);
        case kVeilTransparency: return assign(json::read_f64(v), s.veil_transparency);
        case kDefaultSnoozeMinutes: return assign(json::read_i64(v), s.default_snooze_minutes);
        // The three legacy fields are the only std::optional members and are read as optional
        // strings from a pointer to the value.
        case kQuietHoursStart: return assign(json::read_optional_string(&v), s.quiet_hours_start);
        case kQuietHoursEnd: return assign(json::read_optional_string(&v), s.quiet_hours_end);
        case kQuietHoursDays: return assign(json::read_optional_string(&v), s.quiet_hours_days);
        case kQuietHoursRules: return assign(read_quiet_hours_rules(v), s.quiet_hours_rules);
        case kAiEnabled: return assign(json::read_bool(v), s.ai_enabled);
        case kAiBaseUrl: return assign(json::read_string(v), s.ai_base_url);
        case kAiApiKey: return assign(json::read_string(v), s.ai_api_key);
        case kAiModel: return assign(json::read_string(v), s.ai_model);
        case kAiDefaultEnabled: return assign(json::read_bool(v), s.ai_default_enabled);
        case kShowSnoozeCount: return assign(json::read_bool(v), s.show_snooze_count);
        case kAccountabilityMode: return assign(json::read_bool(v), s.accountability_mode);
        // An index past kAccountabilityMode stores nothing and reports success.
        default: return {};
    }
}

// The library's exception texts begin with a bracketed tag, so "[json.exception.type_error.316]
// invalid UTF-8 byte ..." becomes "invalid UTF-8 byte ...". A text without that prefix, or without
// "] ", is returned unchanged.
std::string strip_library_prefix(std::string what) {
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos) {
        what.erase(0, close + 2);
    }
    return what;
}

}  // namespace

Result<AppSettings> parse_settings_document(std::string_view text) {
    auto document = json::parse_strict(text);
    if (!document) return err(std::move(document).error());
    if (!document->is_object()) return err(json::invalid_type(*document, "struct AppSettings"));

    AppSettings settings;
    auto present = json::visit_record(*document, "AppSettings", kFieldNames,
                                      [&](std::size_t field, const json::WireJson& value) {
                                          return read_field(settings, field, value);
                                      });
    if (!present) return err(std::move(present).error());
    if (!(*present)[kGlobalShortcut]) return err(json::missing_field(kFieldNames[kGlobalShortcut]));
    return settings;
}

Result<std::string> serialize_settings_document(const AppSettings& s, bool include_ai_api_key) {
    for (double v : {s.background_transparency, s.content_transparency, s.veil_transparency}) {
        // The JSON writer would turn these into null, and the next read would refuse the file.
        if (!std::isfinite(v)) return err("a non-finite number cannot be written as JSON");
    }
    json::OrderedJson out = json::OrderedJson::object();
    out["global_shortcut"] = s.global_shortcut;
    out["ai_toggle_shortcut"] = s.ai_toggle_shortcut;
    out["background_transparency"] = s.background_transparency;
    out["content_transparency"] = s.content_transparency;
    out["veil_transparency"] = s.veil_transparency;
    out["default_snooze_minutes"] = s.default_snooze_minutes;
    // Rules go through their settings form, with keys in the order days, dates, start, end; an
    // empty list is still written as [].
    json::OrderedJson rules = json::OrderedJson::array();
    for (const auto& rule : s.quiet_hours_rules) rules.push_back(quiet_hours_rule_to_settings_json(rule));
    out["quiet_hours_rules"] = std::move(rules);
    out["ai_enabled"] = s.ai_enabled;
    out["ai_base_url"] = s.ai_base_url;
    // With the flag off, the key is left out altogether rather than written as an empty string.
    if (include_ai_api_key) out["ai_api_key"] = s.ai_api_key;
    out["ai_model"] = s.ai_model;
    out["ai_default_enabled"] = s.ai_default_enabled;
    out["show_snooze_count"] = s.show_snooze_count;
    out["accountability_mode"] = s.accountability_mode;
    try {
        // dump can throw here, for instance on a string that is not valid UTF-8; the caller then
        // gets an error result instead of an exception.
        return json::with_shortest_exponents(out.dump(2));
    } catch (const nlohmann::json::exception& e) {
        return err(strip_library_prefix(e.what()));
    }
}

}  // namespace quillomore
