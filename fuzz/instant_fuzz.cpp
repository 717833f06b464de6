// Feeds arbitrary text to the date-time reader. An instant it accepts must be written and
// read back as the same instant.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/common/instant.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = parse_rfc3339(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) return 0;
    auto again = parse_rfc3339(format_json_instant(*read));
    if (!again || !(*again == *read)) std::abort();
    return 0;
}
