/*
 * Appends events and platform calls to one vector under a mutex, so entries from all threads keep
 * a single order. take drains the log and snapshot copies it.
 */
#include "platform/headless/recorder.hpp"

namespace quillomore::headless {

void Recorder::event(std::string_view name, const nlohmann::ordered_json& payload) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.push_back(Recorded{Recorded::Kind::Event, std::string(name), payload});
}

void Recorder::ui(std::string_view operation) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Ui entries carry a null payload, which operator== compares too.
    entries_.push_back(Recorded{Recorded::Kind::Ui, std::string(operation), nullptr});
}

std::vector<Recorded> Recorder::take() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Recorded> out;
    // Swapping leaves entries_ empty, so the next take starts from here.
    out.swap(entries_);
    return out;
}

std::vector<Recorded> Recorder::snapshot() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return entries_;
}

}  // namespace quillomore::headless
