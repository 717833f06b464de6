// The UI dispatcher over GLib's default main context (no display needed): jobs from other
// threads run on the UI thread in order, a query from another thread gets its answer, a query
// on the UI thread runs at once, and a waiting query is released once the loop stops taking
// work, so a thread joined at shutdown cannot hang on it.

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gtk/gtk_dispatcher.hpp"

namespace quillomore::testing {
namespace {

using namespace std::chrono_literals;

// Runs the default context on this thread until `done` holds or `limit` passes.
template <class Done>
bool iterate_until(Done done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
    return done();
}

TEST(GtkDispatcher, JobsFromOtherThreadsRunOnTheUiThreadInOrder) {
    gtk::GtkDispatcher ui;
    const auto ui_thread = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> ran{0};
    std::thread other([&] {
        EXPECT_FALSE(ui.is_ui_thread());
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(ui.post([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), ui_thread);
                order.push_back(i);
                ++ran;
            }).ok());
        }
    });
    other.join();
    // Nothing ran on the posting thread, even though no loop was running meanwhile.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(iterate_until([&] { return ran.load() == 3; }, 2s));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(GtkDispatcher, QueriesAnswerOnEitherThread) {
    gtk::GtkDispatcher ui;
    EXPECT_EQ(ui.query<int>([] { return 7; }), std::optional<int>(7)) << "a query on the UI thread runs at once";

    std::optional<int> answer;
    std::atomic<bool> answered{false};
    std::thread other([&] {
        answer = ui.query<int>([&] { return ui.is_ui_thread() ? 42 : -1; });
        answered = true;
    });
    ASSERT_TRUE(iterate_until([&] { return answered.load(); }, 2s));
    other.join();
    EXPECT_EQ(answer, std::optional<int>(42));
}

TEST(GtkDispatcher, AStoppedLoopReleasesWaitersAndRefusesWork) {
    gtk::GtkDispatcher ui;
    std::optional<int> answer = 0;
    std::atomic<bool> answered{false};
    std::thread other([&] {
        answer = ui.query<int>([] { return 1; });
        answered = true;
    });
    // The UI thread never runs the loop again: the waiter must come back on its own.
    std::this_thread::sleep_for(50ms);
    ui.stop_taking_work();
    other.join();
    EXPECT_TRUE(answered.load());
    EXPECT_EQ(answer, std::nullopt);

    std::thread late([&] {
        Status posted = ui.post([] {});
        ASSERT_FALSE(posted.ok());
        EXPECT_EQ(posted.error(), gtk::kUiThreadStopped);
    });
    late.join();
    // The job the waiter left behind may still run; it touches nothing the waiter owned.
    g_main_context_iteration(nullptr, FALSE);
}

}  // namespace
}  // namespace quillomore::testing
