#pragma once
// The text form of settings.json: the strict reader and the writer's exact layout.

#include <string>
#include <string_view>

#include "core/common/result.hpp"
#include "core/settings/app_settings.hpp"

namespace quillomore {

// One JSON object, white space around it allowed. `global_shortcut` is required; other
// missing keys take their defaults and unknown keys are ignored. A repeated key, a null
// outside the three legacy fields, a wrong type, a non-integer snooze length or a bad rule
// refuses the document. No normalisation happens here.
Result<AppSettings> parse_settings_document(std::string_view text);

// Pretty JSON with a two-space indent, the keys in their fixed order, floats in the shortest
// form that reads back exactly and no line end after the closing brace. The legacy fields are
// never written; `ai_api_key` only when `include_ai_api_key` is set. Fails on text that is not
// UTF-8 and on a non-finite number (which JSON cannot hold).
Result<std::string> serialize_settings_document(const AppSettings& settings, bool include_ai_api_key);

}  // namespace quillomore
