/*
 * Keeps registered global shortcuts in memory as parsed combinations with their handlers, so two
 * texts that parse to the same combination count as one. Registration records the call, then
 * rejects unparsable text, combinations held elsewhere and duplicates, in that order. press finds
 * the handler under the lock and calls it after releasing the lock.
 */
#include "platform/headless/headless_shortcuts.hpp"

#include <algorithm>

namespace quillomore::headless {

Status HeadlessShortcuts::unregister_all_shortcuts() {
    std::lock_guard<std::mutex> guard(mutex_);
    recorder_.ui("unregister_all_shortcuts");
    entries_.clear();
    return {};
}

Status HeadlessShortcuts::register_shortcut(const std::string& text, shell::ShortcutHandler handler) {
    std::lock_guard<std::mutex> guard(mutex_);
    recorder_.ui("register_shortcut");
    Result<shortcut::ShortcutCombo> combo = shortcut::parse_shortcut_text(text);
    // A parse failure is returned with the parser's own error text, before the held-elsewhere and
    // duplicate checks run.
    if (!combo) return err(combo.error());
    if (std::find(held_elsewhere_.begin(), held_elsewhere_.end(), *combo) != held_elsewhere_.end()) {
        return err("`" + text + "` is already taken by another application");
    }
    for (const Entry& e : entries_) {
        if (e.combo == *combo) return err("`" + text + "` is already registered");
    }
    entries_.push_back(Entry{text, *combo, std::move(handler)});
    return {};
}

std::vector<std::string> HeadlessShortcuts::registered() const {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.text);
    return out;
}

void HeadlessShortcuts::hold_elsewhere(const std::string& text) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Text the parser rejects is dropped silently, so such a hold never blocks a registration.
    if (Result<shortcut::ShortcutCombo> combo = shortcut::parse_shortcut_text(text)) held_elsewhere_.push_back(*combo);
}

bool HeadlessShortcuts::press(const std::string& text, bool release) {
    shell::ShortcutHandler handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Result<shortcut::ShortcutCombo> combo = shortcut::parse_shortcut_text(text);
        if (!combo) return false;
        for (const Entry& e : entries_) {
            // register_shortcut rejects duplicates, so at most one entry matches and the loop
            // finds that one.
            if (e.combo == *combo) handler = e.handler;
        }
    }
    // The copied handler runs outside the lock, so it may register or unregister shortcuts itself
    // without deadlocking on mutex_.
    if (!handler) return false;
    handler(shell::ShortcutState::Pressed);
    if (release) handler(shell::ShortcutState::Released);
    return true;
}

}  // namespace quillomore::headless
