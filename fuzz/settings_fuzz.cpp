// Feeds arbitrary bytes to the settings file reader. A document it accepts must be written
// and read back as the same record (less the legacy fields, which are never written).

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/settings_json.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = parse_settings_document(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    AppSettings settings = std::move(parsed).value();
    auto written = serialize_settings_document(settings, /*include_ai_api_key=*/true);
    if (!written) return 0;  // text that is not UTF-8 is refused, never written
    auto reread = parse_settings_document(*written);
    if (!reread) std::abort();
    settings.quiet_hours_start.reset();
    settings.quiet_hours_end.reset();
    settings.quiet_hours_days.reset();
    if (!(*reread == settings)) std::abort();
    return 0;
}
