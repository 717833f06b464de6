// Feeds arbitrary text to the typed-command parser at a fixed time.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/common/clock.hpp"
#include "core/task/parser/parse_input.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool zone_pinned = [] { return ::setenv("TZ", "UTC", 1) == 0; }();
    (void)zone_pinned;
    static const FixedClock clock{Instant{1'773'144'000, 0}};
    (void)task::parser::parse_input(std::string_view(reinterpret_cast<const char*>(data), size), clock);
    return 0;
}
