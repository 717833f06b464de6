#pragma once
// The failure value of the AI feature: a message for the user and, when the provider said
// something worth copying, its own detail as a diagnostic.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quillomore::ai {

struct AiFailure {
    std::string message;
    std::optional<std::string> diagnostic;

    friend bool operator==(const AiFailure&, const AiFailure&) = default;
};

// {"message": ..., "diagnostic": ...}; "diagnostic" is left out when there is none.
inline nlohmann::ordered_json to_json(const AiFailure& failure) {
    nlohmann::ordered_json out;
    out["message"] = failure.message;
    if (failure.diagnostic) out["diagnostic"] = *failure.diagnostic;
    return out;
}

}  // namespace quillomore::ai
