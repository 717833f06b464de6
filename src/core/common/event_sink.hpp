#pragma once
// Events to the page. Emitting never fails the caller: an implementation drops whatever goes
// wrong on its side.

#include <string_view>

#include <nlohmann/json.hpp>

namespace quillomore {

class EventSink {
public:
    virtual ~EventSink() = default;
    // `payload` is a JSON string or null.
    virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept = 0;
};

}  // namespace quillomore
