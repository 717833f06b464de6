#pragma once
// What a command answers: a JSON result, or an error value (a JSON string holding the
// display text; an AiFailure object for the AI parse).

#include <string>
#include <variant>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::shell {

// A result already written as compact JSON text. The task list is written straight into its
// answer: building it as a tree first costs several times the listing itself.
struct RenderedJson {
    std::string text;
};

using AnswerValue = std::variant<json::OrderedJson, RenderedJson>;
using Outcome = Result<AnswerValue, json::OrderedJson>;

inline Outcome fail(std::string text) { return err(json::OrderedJson(std::move(text))); }
inline Outcome done() { return json::OrderedJson(nullptr); }

}  // namespace quillomore::shell
