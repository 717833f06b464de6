/*
 * Checks the X11 key-grab registrar on the private display. Shortcut spellings become grabs that
 * fire on the UI thread, lock keys do not mask them, unregistering frees every grab, refusals
 * carry readable causes, and calls from a worker are carried out on the UI thread. Keys are typed
 * with send_keys, and the test thread pumps the default main context so the grab events reach the
 * handlers.
 */
#include "platform/gtk/keys/key_grab_registrar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/gtk/gtk_dispatcher.hpp"
#include "platform/gtk/main_loop.hpp"
#include "platform/gtk/x11_client.hpp"
#include "support/pinned_env.hpp"

// Last: Xlib's macros clash with the test framework's names.
#include <X11/Xlib.h>
#undef Status

namespace quillomore::gtk {
namespace {

using testing::pump_for;
using testing::pump_until;
using testing::send_keys;

class KeyGrabTest : public ::testing::Test {
protected:
    // The handler holds presses by reference, so each counter must outlive its registration.
    // Releases are ignored, and a call off the UI thread is flagged for the tests' final checks.
    shell::ShortcutHandler counting(int& presses) {
        return [&presses, this](shell::ShortcutState state) {
            if (state == shell::ShortcutState::Pressed) ++presses;
            if (!ui.is_ui_thread()) off_ui_thread = true;
        };
    }
    // Sends `keys` and answers whether `presses` went up by one.
    bool fires(const std::string& keys, int& presses) {
        // The wait ends once the count reaches before + 1; e.g. with before 2 it needs presses to
        // be 3 within three seconds.
        const int before = presses;
        if (!send_keys(keys)) return false;
        return pump_until([&] { return presses == before + 1; }, std::chrono::seconds(3));
    }

    GtkDispatcher ui;
    // Built after ui, which it takes by reference; members are destroyed in reverse order, so the
    // registrar goes first.
    KeyGrabRegistrar keys{ui};
    bool off_ui_thread = false;
};

TEST_F(KeyGrabTest, TheTranslatedCombinationFiresOnTheUiThread) {
    struct Case {
        const char* shortcut;
        const char* keys;
    };
    const Case cases[] = {
        {"CmdOrCtrl+Shift+Space", "ctrl+shift+space"},
        {"CmdOrCtrl+Shift+K", "ctrl+shift+k"},
        {"Control+Alt+K", "ctrl+alt+k"},
        {"Super+F5", "super+F5"},
        {"Command+Option+Slash", "super+alt+slash"},
    };
    for (const Case& c : cases) {
        int presses = 0;
        ASSERT_TRUE(keys.register_shortcut(c.shortcut, counting(presses)).ok()) << c.shortcut;
        EXPECT_TRUE(fires(c.keys, presses)) << c.shortcut;
        // The same key without all of its modifiers is not the shortcut.
        const std::string bare = std::string(c.keys).substr(std::string(c.keys).rfind('+') + 1);
        ASSERT_TRUE(send_keys(bare));
        // 150 ms of pumping gives a stray press the time to show up.
        pump_for(std::chrono::milliseconds(150));
        EXPECT_EQ(presses, 1) << c.shortcut;
        // Frees this case's grab, so the next case starts with none and presses, local to this
        // iteration, is no longer referenced.
        ASSERT_TRUE(keys.unregister_all_shortcuts().ok());
    }
    EXPECT_FALSE(off_ui_thread);
}

TEST_F(KeyGrabTest, NumLockAndCapsLockDoNotHideTheShortcut) {
    int presses = 0;
    ASSERT_TRUE(keys.register_shortcut("CmdOrCtrl+Shift+K", counting(presses)).ok());
    // Each step flips one lock, so the four fires cover NumLock alone, both locks, CapsLock alone
    // and neither.
    testing::lock_modifiers(Mod2Mask, true);  // NumLock on
    EXPECT_TRUE(fires("ctrl+shift+k", presses));
    testing::lock_modifiers(LockMask, true);  // and CapsLock
    EXPECT_TRUE(fires("ctrl+shift+k", presses));
    testing::lock_modifiers(Mod2Mask, false);  // CapsLock alone
    EXPECT_TRUE(fires("ctrl+shift+k", presses));
    testing::lock_modifiers(LockMask, false);
    EXPECT_TRUE(fires("ctrl+shift+k", presses));
}

TEST_F(KeyGrabTest, UnregisteringReleasesEveryGrab) {
    int first = 0, second = 0;
    ASSERT_TRUE(keys.register_shortcut("Ctrl+Shift+Space", counting(first)).ok());
    ASSERT_TRUE(keys.register_shortcut("Alt+F6", counting(second)).ok());
    ASSERT_TRUE(keys.unregister_all_shortcuts().ok());
    // Both combinations go out in one sequence; 200 ms of pumping gives any grab that was kept
    // time to fire.
    ASSERT_TRUE(send_keys("ctrl+shift+space alt+F6"));
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(first + second, 0);
    // Released grabs can be taken again.
    ASSERT_TRUE(keys.register_shortcut("Ctrl+Shift+Space", counting(first)).ok());
    EXPECT_TRUE(fires("ctrl+shift+space", first));
}

TEST_F(KeyGrabTest, RefusalsNameTheirCause) {
    int presses = 0;
    Status unknown = keys.register_shortcut("Ctrl+Spcae", counting(presses));
    ASSERT_FALSE(unknown.ok());
    // The cause quotes both the unknown token and the whole shortcut.
    EXPECT_EQ(unknown.error(), "unknown key `Spcae` in shortcut `Ctrl+Spcae`");
    EXPECT_EQ(keys.register_shortcut("", counting(presses)).error(), "empty shortcut");

    ASSERT_TRUE(keys.register_shortcut("CmdOrCtrl+Shift+Space", counting(presses)).ok());
    // Two spellings of the same combination count as a duplicate.
    EXPECT_EQ(keys.register_shortcut("Ctrl+Shift+Space", counting(presses)).error(),
              "`Ctrl+Shift+Space` is already registered");

    // Another X client holds Ctrl+J while held lives, so registering it is refused with the
    // message below.
    testing::ForeignKeyGrab held("j", ControlMask);
    EXPECT_EQ(keys.register_shortcut("Ctrl+J", counting(presses)).error(),
              "`Ctrl+J` is already taken by another application");
    {
        // WAYLAND_DISPLAY is set only inside this scope, and the refusal then gains a note about
        // the compositor; find is used because other text surrounds it.
        quillomore::testing::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        const Status refused = keys.register_shortcut("Ctrl+J", counting(presses));
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find("the compositor does not give global key grabs to X11 clients"), std::string::npos)
            << refused.error();
    }
    // A refused grab leaves the others in place.
    EXPECT_TRUE(fires("ctrl+shift+space", presses));
}

TEST_F(KeyGrabTest, CallsFromAnotherThreadAreCarriedOutOnTheUiThread) {
    int presses = 0;
    std::optional<Status> registered;
    // The worker waits for the UI thread to carry out the call, so the test thread pumps before
    // joining; joining first would leave the queued work unrun.
    std::thread worker([&] { registered = keys.register_shortcut("Ctrl+Alt+Q", counting(presses)); });
    ASSERT_TRUE(pump_until([&] { return registered.has_value(); }));
    worker.join();
    ASSERT_TRUE(registered->ok()) << registered->error();
    EXPECT_TRUE(fires("ctrl+alt+q", presses));
    EXPECT_FALSE(off_ui_thread);
}

}  // namespace
}  // namespace quillomore::gtk
