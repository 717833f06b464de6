// Feeds arbitrary bytes to the strict JSON reader. A document it accepts must be within the
// nesting limit and must read back after being written out again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/common/strict_json.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parsed = json::parse_strict(input);
    if (!parsed) return 0;
    if (!json::check_nesting_depth(input)) std::abort();
    (void)json::describe_unexpected(*parsed);
    const std::string written = json::with_shortest_exponents(json::to_ordered(*parsed).dump());
    if (!json::parse_strict(written)) std::abort();
    return 0;
}
