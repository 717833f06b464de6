// Feeds arbitrary text, as a model's reply, to the AI reply coercion. A reply it accepts has
// a title and a due time in UTC (or the caller's fall-back text).

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/ai/reply_coercion.hpp"
#include "core/common/instant.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::string_view kFallback = "2026-01-05T10:00:00Z";
    auto coerced = ai::coerce_ai_parse_content(std::string_view(reinterpret_cast<const char*>(data), size), kFallback);
    if (!coerced) return 0;
    if (coerced->title.empty()) std::abort();
    if (coerced->due_at_iso != kFallback && !parse_rfc3339(coerced->due_at_iso)) std::abort();
    return 0;
}
