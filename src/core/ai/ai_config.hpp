#pragma once
// The AI settings card's two commands. Four fields live in settings.json; the key lives in
// the keyring and falls back to the settings file only while the keyring fails.

#include <string>

#include <nlohmann/json.hpp>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::ai {

struct AiConfigResponse {
    bool enabled = false;
    std::string base_url;
    std::string api_key;
    std::string model;
    bool default_enabled = false;

    friend bool operator==(const AiConfigResponse&, const AiConfigResponse&) = default;
};

// {"enabled", "baseUrl", "apiKey", "model", "defaultEnabled"} in this order.
nlohmann::ordered_json to_json(const AiConfigResponse& config);

// The "config" argument: every key optional (empty text, false), unknown keys ignored, a key
// given twice or a value of the wrong type refused with the strict reader's wording.
Result<AiConfigResponse, std::string> read_ai_config(const json::WireJson& value);

Result<AiConfigResponse, std::string> get_ai_config();
Result<AiConfigResponse, std::string> set_ai_config(const AiConfigResponse& config);

}  // namespace quillomore::ai
