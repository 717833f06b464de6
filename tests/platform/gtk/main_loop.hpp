#pragma once
// The test's UI thread: a dispatcher over GLib's default main context, and a pump that turns
// the loop until a condition holds.

#include <glib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk::testing {

class MainContextDispatcher final : public shell::UiDispatcher {
public:
    bool is_ui_thread() const override { return std::this_thread::get_id() == ui_thread_; }
    Status post(std::function<void()> job) override {
        if (is_ui_thread()) {
            job();
            return {};
        }
        auto* owned = new std::function<void()>(std::move(job));
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        return {};
    }

private:
    std::thread::id ui_thread_ = std::this_thread::get_id();
};

// Turns the default main context until `done()` holds or `limit` passes; answers `done()`.
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (!done()) g_usleep(2000);
    }
    return true;
}

// Turns the loop for `span`, for things that must not happen.
inline void pump_for(std::chrono::milliseconds span) {
    pump_until([] { return false; }, span);
}

}  // namespace quillomore::gtk::testing
