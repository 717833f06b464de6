#pragma once
// What a command answers: a JSON result, or an error value (a JSON string holding the
// display text; an AiFailure object for the AI parse).

#include <string>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::shell {

using Outcome = Result<json::OrderedJson, json::OrderedJson>;

inline Outcome fail(std::string text) { return err(json::OrderedJson(std::move(text))); }
inline Outcome done() { return json::OrderedJson(nullptr); }

}  // namespace quillomore::shell
