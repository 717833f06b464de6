// Feeds arbitrary bytes to the snooze-count file reader; it answers entries or an error.

#include <cstdint>
#include <string_view>

#include "core/snooze_count/snooze_counts.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = snooze_count::parse_counts_document(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed) (void)snooze_count::counts_for_today(*parsed, "2026-03-10");
    return 0;
}
