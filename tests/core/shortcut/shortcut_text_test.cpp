/*
 * Checks the shortcut text helpers four ways: normalisation to the canonical form, parsing into a
 * ShortcutCombo plus the X11 accelerator used for the key grab, refusal of texts that name no
 * combination with exact error texts, and the spaced display form. One test feeds normaliser
 * output straight into the parser, so any form the normaliser emits must stay parsable.
 */
#include "core/shortcut/shortcut_text.hpp"

#include <gtest/gtest.h>

namespace quillomore::shortcut {
namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(NormalizeShortcut, CanonicalForm) {
    const TextCase cases[] = {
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
    for (const auto& c : cases) EXPECT_EQ(normalize_global_shortcut_string(c.input), c.expected) << c.input;
}

// combo holds the control, shift, alt and super flags in that order, then the canonical key name,
// as the cases below show.
struct Accepted {
    const char* text;
    ShortcutCombo combo;
    const char* accelerator;
};

// What each accepted text means, and the X11 accelerator the key grab is made with.
TEST(ParseShortcut, TranslatesModifiersAndKeysForTheKeyGrab) {
    // Modifier spelling and order do not matter: in every case here the accelerator lists Control,
    // Shift, Alt, Super in that order, and repeats collapse, so Ctrl+Command+Super+x sets two
    // flags. Command, Cmd and Super set the super flag, and so does Meta, since
    // Meta+Control+Alt+Shift+K needs it for the fourth flag, while CmdOrCtrl sets control. Letters
    // are upper case in the combo and lower case in the accelerator; aliases such as Return, Esc,
    // /, KeyA and Digit5 resolve to one key name, which maps to its keysym, e.g. PageDown to
    // Page_Down.
    const Accepted cases[] = {
        {"CmdOrCtrl+Shift+Space", {true, true, false, false, "Space"}, "<Control><Shift>space"},
        {"CmdOrCtrl+shift+K", {true, true, false, false, "K"}, "<Control><Shift>k"},
        {"Meta+Control+Alt+Shift+K", {true, true, true, true, "K"}, "<Control><Shift><Alt><Super>k"},
        {"Ctrl+Command+Super+x", {true, false, false, true, "X"}, "<Control><Super>x"},
        {"option+command+z", {false, false, true, true, "Z"}, "<Alt><Super>z"},
        {"Cmd+Option+1", {false, false, true, true, "1"}, "<Alt><Super>1"},
        {" Shift + Space ", {false, true, false, false, "Space"}, "<Shift>space"},
        {"\xC2\xA0" "Alt\xE3\x80\x80+K", {false, false, true, false, "K"}, "<Alt>k"},
        {"Alt+F5", {false, false, true, false, "F5"}, "<Alt>F5"},
        {"f24", {false, false, false, false, "F24"}, "F24"},
        {"Ctrl+Slash", {true, false, false, false, "Slash"}, "<Control>slash"},
        {"Ctrl+/", {true, false, false, false, "Slash"}, "<Control>slash"},
        {"Ctrl+KeyA", {true, false, false, false, "A"}, "<Control>a"},
        {"Ctrl+Digit5", {true, false, false, false, "5"}, "<Control>5"},
        {"ArrowUp", {false, false, false, false, "ArrowUp"}, "Up"},
        {"Ctrl+Return", {true, false, false, false, "Enter"}, "<Control>Return"},
        {"Ctrl+Esc", {true, false, false, false, "Escape"}, "<Control>Escape"},
        {"Ctrl+PageDown", {true, false, false, false, "PageDown"}, "<Control>Page_Down"},
        {"Ctrl+Backspace", {true, false, false, false, "Backspace"}, "<Control>BackSpace"},
        {"Ctrl+Quote", {true, false, false, false, "Quote"}, "<Control>apostrophe"},
        {"Ctrl+`", {true, false, false, false, "Backquote"}, "<Control>grave"},
        {"Ctrl+\\", {true, false, false, false, "Backslash"}, "<Control>backslash"},
    };
    for (const Accepted& c : cases) {
        Result<ShortcutCombo> got = parse_shortcut_text(c.text);
        // ASSERT leaves the test at the first refused text, so *got below is only read from a
        // parsed result.
        ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
        EXPECT_EQ(*got, c.combo) << c.text;
        EXPECT_EQ(x11_accelerator(*got), c.accelerator) << c.text;
    }
}

TEST(ParseShortcut, RefusesWhatNamesNoCombination) {
    // F keys run from F1 to F24 with no leading zero. A modifier alone, an empty segment, an
    // unknown name and KeyAB are refused. Ctrl++K is refused here even though the normaliser drops
    // empty segments.
    for (const char* text :
         {"", "   ", "Ctrl+", "+K", "Ctrl++K", "Ctrl+Spcae", "Hyper+K", "F25", "F0", "F05", "Ctrl+Shift", "KeyAB"}) {
        EXPECT_FALSE(parse_shortcut_text(text).ok()) << text;
    }
    // Error texts quote the unknown part and the whole shortcut in backticks. The last part is
    // judged as a key and earlier ones as modifiers, so Spcae is an unknown key and Hyper an
    // unknown modifier.
    EXPECT_EQ(parse_shortcut_text("Ctrl+Spcae").error(), "unknown key `Spcae` in shortcut `Ctrl+Spcae`");
    EXPECT_EQ(parse_shortcut_text("Hyper+K").error(), "unknown modifier `Hyper` in shortcut `Hyper+K`");
    EXPECT_EQ(parse_shortcut_text("").error(), "empty shortcut");
}

// Every text the normaliser produces from what the page records reads as the same combination.
TEST(ParseShortcut, ReadsEveryNormalisedRecording) {
    const TextCase cases[] = {
        {"Meta+Shift+K", "CmdOrCtrl+Shift+K"},
        {"Meta+Control+Alt+Shift+ArrowUp", "CmdOrCtrl+Control+Alt+Shift+ArrowUp"},
        {"Control+Space", "Control+Space"},
        {"F5", "F5"},
    };
    for (const auto& c : cases) {
        // The normaliser turns Meta into CmdOrCtrl, so Meta+Control+... carries control twice, and
        // the parser must accept that repetition.
        const std::string normalised = normalize_global_shortcut_string(c.input);
        EXPECT_EQ(normalised, c.expected);
        EXPECT_TRUE(parse_shortcut_text(normalised).ok()) << normalised;
    }
}

TEST(DisplayShortcut, ShowsTheDesktopNamesOfExactModifierNames) {
    // Only exact spellings are renamed: CmdOrCtrl and Control become Ctrl, Meta and Command become
    // Cmd, and Option becomes Alt. shift, CMDORCTRL, Super and Cmd pass through unchanged. Blank
    // and empty segments are dropped, and the rest are joined by single spaces.
    const TextCase cases[] = {
        {"CmdOrCtrl+Shift+Space", "Ctrl Shift Space"},
        {"Meta+Alt+K", "Cmd Alt K"},
        {"Command+Option+Control+Ctrl+X", "Cmd Alt Ctrl Ctrl X"},
        {"Shift + Space", "Shift Space"},
        {"shift+K", "shift K"},
        {"CMDORCTRL+alt+F5", "CMDORCTRL alt F5"},
        {"Super+Cmd+K", "Super Cmd K"},
        {" +\t+A+ ", "A"},
        {"\xC2\xA0" "Alt\xE3\x80\x80+K", "Alt K"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(display_shortcut_text(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace quillomore::shortcut
