#pragma once
// Carries a call that needs the UI thread over to it and hands the answer back. On the UI
// thread the call runs at once. From another thread the caller waits for the answer: with the
// application's GTK dispatcher until the answer comes or the dispatcher stops taking work (the
// application is ending), with any other dispatcher at most `kUiAnswerWait`.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/common/result.hpp"
#include "platform/gtk/gtk_dispatcher.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

// Longer than the longest hold of the UI thread by a command (an AI parse waits 20 s).
inline constexpr std::chrono::seconds kUiAnswerWait{30};

// `R` is a Result type; `call` runs on the UI thread.
template <class R>
R run_on_ui(shell::UiDispatcher& ui, std::function<R()> call) {
    if (ui.is_ui_thread()) return call();
    if (auto* gtk_ui = dynamic_cast<GtkDispatcher*>(&ui)) {
        std::optional<R> answer = gtk_ui->query<R>(std::move(call));
        if (!answer) return err(std::string(kUiThreadStopped));
        return std::move(*answer);
    }
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<R> value;
    };
    auto answer = std::make_shared<Answer>();
    Status posted = ui.post([answer, call = std::move(call)] {
        R value = call();
        std::lock_guard<std::mutex> guard(answer->mutex);
        answer->value.emplace(std::move(value));
        answer->ready.notify_all();
    });
    if (!posted) return err(std::move(posted).error());
    std::unique_lock<std::mutex> lock(answer->mutex);
    if (!answer->ready.wait_for(lock, kUiAnswerWait, [&] { return answer->value.has_value(); })) {
        return err("the UI thread did not answer within " + std::to_string(kUiAnswerWait.count()) + " s");
    }
    return std::move(*answer->value);
}

}  // namespace quillomore::gtk
