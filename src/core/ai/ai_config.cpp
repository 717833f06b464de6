/*
 * Converts the AI settings card's config to and from JSON, and loads and saves it. read_ai_config
 * fills an AiConfigResponse from the page's argument through json::visit_record, and to_json
 * writes it back in the same key order. get_ai_config merges settings.json with the keyring and
 * prefers a key still held in the file. set_ai_config trims the text fields, moves the key into
 * the keyring (or keeps it in the file when the keyring refuses) and writes the settings under the
 * settings lock.
 */
#include "core/ai/ai_config.hpp"

#include <array>
#include <cstdio>

#include "core/common/unicode_text.hpp"
#include "core/keychain/keychain.hpp"
#include "core/settings/settings_file.hpp"

namespace quillomore::ai {

nlohmann::ordered_json to_json(const AiConfigResponse& c) {
    nlohmann::ordered_json out;
    out["enabled"] = c.enabled;
    out["baseUrl"] = c.base_url;
    out["apiKey"] = c.api_key;
    out["model"] = c.model;
    out["defaultEnabled"] = c.default_enabled;
    return out;
}

Result<AiConfigResponse, std::string> read_ai_config(const json::WireJson& value) {
    static constexpr std::array<std::string_view, 5> kFields = {"enabled", "baseUrl", "apiKey", "model",
                                                                "defaultEnabled"};
    AiConfigResponse config;
    // Each helper turns a wrongly typed value into an error carrying the strict reader's text; on
    // success it overwrites the default already in config.
    auto read_text = [](const json::WireJson& v, std::string& out) -> Status {
        auto s = json::read_string(v);
        if (!s) return err(std::move(s).error());
        out = std::move(s).value();
        return {};
    };
    auto read_flag = [](const json::WireJson& v, bool& out) -> Status {
        auto b = json::read_bool(v);
        if (!b) return err(std::move(b).error());
        out = *b;
        return {};
    };
    auto visited = json::visit_record(value, "AiConfigResponse", kFields,
                                      [&](std::size_t index, const json::WireJson& member) -> Status {
                                          // The index follows kFields' order, so index 4,
                                          // "defaultEnabled", is the one handled by default.
                                          switch (index) {
                                              case 0: return read_flag(member, config.enabled);
                                              case 1: return read_text(member, config.base_url);
                                              case 2: return read_text(member, config.api_key);
                                              case 3: return read_text(member, config.model);
                                              default: return read_flag(member, config.default_enabled);
                                          }
                                      });
    // A refused value makes the whole read fail; no partly filled config is returned.
    if (!visited) return err(std::move(visited).error());
    return config;
}

Result<AiConfigResponse, std::string> get_ai_config() {
    const AppSettings settings = read_settings();
    std::string key = settings.ai_api_key;
    // A key still in the settings file wins; the keyring is asked only when the file holds none.
    if (key.empty()) {
        auto stored = keychain::get();
        // A keyring error fails the whole read, even though the other four fields are already
        // known.
        if (!stored) return err(std::move(stored).error());
        key = stored->value_or("");
    }
    return AiConfigResponse{settings.ai_enabled, settings.ai_base_url, std::move(key), settings.ai_model,
                            settings.ai_default_enabled};
}

Result<AiConfigResponse, std::string> set_ai_config(const AiConfigResponse& config) {
    // The lock is held across read, change and write, so another writer cannot slip in between and
    // have its fields overwritten.
    const auto settings_hold = hold_settings_lock();
    AppSettings settings = read_settings();
    settings.ai_enabled = config.enabled;
    settings.ai_base_url = std::string(text::trim(config.base_url));
    settings.ai_model = std::string(text::trim(config.model));
    settings.ai_default_enabled = config.default_enabled;

    const std::string key(text::trim(config.api_key));
    std::optional<std::string> delete_failure;
    if (!key.empty()) {
        if (auto stored = keychain::set(key)) {
            settings.ai_api_key.clear();
        } else {
            // The file keeps the key until the keyring takes it, so it is never lost.
            std::fprintf(stderr, "Quillomore: Keychain unavailable, keeping AI key in settings file: %s\n",
                         stored.error().c_str());
            settings.ai_api_key = key;
        }
    } else {
        // An empty key means delete: the keyring entry is removed and the file copy cleared, and a
        // removal error is held until the settings are written.
        if (auto removed = keychain::remove(); !removed) delete_failure = std::move(removed).error();
        settings.ai_api_key.clear();
    }

    if (auto written = write_settings(settings); !written) return err(std::move(written).error());
    // The other fields are saved, but the user must learn that the old key is still in the
    // keyring (this process no longer uses it).
    if (delete_failure) return err(std::move(*delete_failure));
    // The answer echoes the saved, trimmed values, including the trimmed key, rather than the raw
    // input.
    return AiConfigResponse{config.enabled, settings.ai_base_url, key, settings.ai_model, config.default_enabled};
}

}  // namespace quillomore::ai
