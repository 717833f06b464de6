#include "core/settings/shortcut_string.hpp"

#include <gtest/gtest.h>

namespace quillomore {
namespace {

TEST(ShortcutString, CanonicalForm) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {" command + shift+K ", "CmdOrCtrl+shift+K"},
        {"Meta++Space", "CmdOrCtrl+Space"},
        {"COMMAND+meta+MeTa", "CmdOrCtrl+CmdOrCtrl+CmdOrCtrl"},
        {"+ + \t+", ""},
        {"", ""},
        {"CmdOrCtrl+Shift+Space", "CmdOrCtrl+Shift+Space"},
        {"cmd+Alt+x", "cmd+Alt+x"},
        // Unicode white space: no-break space, em space, ideographic space, line separator.
        {"\xC2\xA0" "Alt\xE2\x80\x83+\xE3\x80\x80K\xE2\x80\xA8", "Alt+K"},
        {"\xE3\x80\x80" "command\xC2\xA0", "CmdOrCtrl"},
        // A zero-width space is no white space, and case folding is ASCII only.
        {"\xE2\x80\x8B" "Alt", "\xE2\x80\x8B" "Alt"},
        {"COMMAND\xC3\x9F", "COMMAND\xC3\x9F"},
        {"Alt+\xC3\x9C", "Alt+\xC3\x9C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_global_shortcut_string(c.input), c.expected) << c.input;
    }
}

}  // namespace
}  // namespace quillomore
