// Feeds arbitrary JSON to the task request readers (new task, update, escalation policy,
// instant); each answers a value or an error text.

#include <cstdint>
#include <string_view>

#include "core/common/strict_json.hpp"
#include "core/task/task_model.hpp"

using namespace quillomore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = json::parse_strict(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    (void)task::read_new_task_request(*parsed);
    (void)task::read_update_task_request(*parsed);
    (void)task::read_escalation_policy(*parsed);
    (void)task::read_instant(*parsed);
    return 0;
}
