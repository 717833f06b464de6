/*
 * Checks that parse_shortcut_text turns some texts into a ShortcutCombo and refuses others with an
 * error message.
 */
#include "shell/platform/shortcut_text.hpp"

#include <gtest/gtest.h>

namespace quillomore::shell {
namespace {

struct Accepted {
    const char* text;
    // Going by the cases, the braces give Ctrl or CmdOrCtrl, Shift, Alt or option, Meta or
    // command, then the key.
    ShortcutCombo combo;
};

// Modifiers match in any case and with spaces around them, KeyA and Digit5 shorten to their
// character, lowercase keys are upper-cased, and a bare key needs no modifier.
TEST(ShortcutText, AcceptsTheTextsThePageAndTheNormaliserProduce) {
    const Accepted cases[] = {
        {"CmdOrCtrl+Shift+Space", {true, true, false, false, "Space"}},
        {"CmdOrCtrl+shift+K", {true, true, false, false, "K"}},
        {"Meta+Control+Alt+Shift+K", {true, true, true, true, "K"}},
        {" Shift + Space ", {false, true, false, false, "Space"}},
        {"Alt+F5", {false, false, true, false, "F5"}},
        {"Ctrl+Slash", {true, false, false, false, "Slash"}},
        {"Ctrl+KeyA", {true, false, false, false, "A"}},
        {"Ctrl+Digit5", {true, false, false, false, "5"}},
        {"ArrowUp", {false, false, false, false, "ArrowUp"}},
        {"option+command+z", {false, false, true, true, "Z"}},
    };
    for (const Accepted& c : cases) {
        Result<ShortcutCombo> got = parse_shortcut_text(c.text);
        ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
        EXPECT_EQ(*got, c.combo) << c.text;
    }
}

TEST(ShortcutText, RefusesWhatNamesNoCombination) {
    // The refusals include an empty part around a plus, F-keys outside the accepted range, and
    // modifiers without a key.
    for (const char* text : {"", "   ", "Ctrl+", "+K", "Ctrl++K", "Ctrl+Spcae", "Hyper+K", "F25", "F0", "Ctrl+Shift"}) {
        EXPECT_FALSE(parse_shortcut_text(text).ok()) << text;
    }
    EXPECT_EQ(parse_shortcut_text("Ctrl+Spcae").error(), "unknown key `Spcae` in shortcut `Ctrl+Spcae`");
    EXPECT_EQ(parse_shortcut_text("").error(), "empty shortcut");
}

}  // namespace
}  // namespace quillomore::shell
