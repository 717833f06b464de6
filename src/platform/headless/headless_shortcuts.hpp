#pragma once
// Global shortcuts in memory: texts are read with the shared shortcut parser, a combination
// can be registered once, and a test can mark combinations as held by another application.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/recorder.hpp"
#include "shell/platform/shortcut_registrar.hpp"
#include "core/shortcut/shortcut_text.hpp"

namespace quillomore::headless {

class HeadlessShortcuts final : public shell::ShortcutRegistrar {
public:
    explicit HeadlessShortcuts(Recorder& recorder) : recorder_(recorder) {}

    Status unregister_all_shortcuts() override;
    Status register_shortcut(const std::string& text, shell::ShortcutHandler handler) override;

    // Test controls (not recorded).
    // The registered texts, in registration order.
    std::vector<std::string> registered() const;
    // Registering this combination fails as if another application held it.
    void hold_elsewhere(const std::string& text);
    // Presses (then, when `release` is set, releases) the registered combination that `text`
    // names; false when none is registered.
    bool press(const std::string& text, bool release = true);

private:
    struct Entry {
        std::string text;
        shortcut::ShortcutCombo combo;
        shell::ShortcutHandler handler;
    };

    Recorder& recorder_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<shortcut::ShortcutCombo> held_elsewhere_;
};

}  // namespace quillomore::headless
