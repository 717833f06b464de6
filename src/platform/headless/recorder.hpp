#pragma once
// One ordered log of everything the headless platform saw: each event emitted and each
// platform call, by its operation name, in the order they happened on any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillomore::headless {

struct Recorded {
    enum class Kind { Event, Ui };
    Kind kind;
    std::string name;                 // event name or operation name
    nlohmann::ordered_json payload;   // events only

    friend bool operator==(const Recorded&, const Recorded&) = default;
};

class Recorder {
public:
    void event(std::string_view name, const nlohmann::ordered_json& payload);
    void ui(std::string_view operation);
    // Everything recorded since the last take, oldest first.
    std::vector<Recorded> take();
    // A copy, without clearing.
    std::vector<Recorded> snapshot() const;

private:
    mutable std::mutex mutex_;
    std::vector<Recorded> entries_;
};

}  // namespace quillomore::headless
