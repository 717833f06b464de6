/*
 * Reads and changes the two global shortcut texts, which live in lock-guarded app state and are
 * mirrored in the settings file. register_all_shortcuts always takes the pair, so each setter
 * passes its new text together with a copy of the other's current text. The main shortcut is
 * registered first and stored only after that succeeds, with a rollback to the old pair if it
 * fails. The AI toggle is stored and written first and registered last. A poisoned lock on either
 * text is answered with one fixed error.
 */
#include "shell/commands/shortcut_commands.hpp"

#include <iostream>

#include "core/settings/settings_file.hpp"
#include "core/shortcut/shortcut_text.hpp"
#include "shell/windows/windows.hpp"

namespace quillomore::shell::commands {
namespace {

// Copies the text out so that it can be used after the lock is released. The result is an error
// only when the lock is poisoned.
Result<std::string, LockPoisoned> copy_of(PoisonableMutex<std::string>& guarded) {
    return guarded.with_lock([](std::string& text) { return text; });
}

Result<void, LockPoisoned> store_into(PoisonableMutex<std::string>& guarded, const std::string& value) {
    return guarded.with_lock([&value](std::string& text) { text = value; });
}

Outcome shortcut_poisoned() { return fail(std::string(kShortcutLockPoisoned)); }

}  // namespace

Outcome get_global_shortcut(const AppHandle& app) {
    auto text = copy_of(app.state.global_shortcut);
    if (!text) return shortcut_poisoned();
    return json::OrderedJson(std::move(text).value());
}

Outcome get_ai_toggle_shortcut(const AppHandle& app) {
    auto text = copy_of(app.state.ai_toggle_shortcut);
    if (!text) return shortcut_poisoned();
    return json::OrderedJson(std::move(text).value());
}

Outcome set_global_shortcut(const AppHandle& app, const std::string& shortcut) {
    // Normalised once, so that registration, state, settings file and events all carry the same
    // text.
    const std::string wanted = shortcut::normalize_global_shortcut_string(shortcut);
    // The current AI toggle is read so that both shortcuts are registered again together.
    auto ai_toggle = copy_of(app.state.ai_toggle_shortcut);
    if (!ai_toggle) return shortcut_poisoned();

    if (WindowStatus registered = windows::register_all_shortcuts(app, wanted, *ai_toggle); !registered) {
        // Registering again starts by dropping every shortcut, so without this the user would
        // be left with none while the app still reports the old one.
        if (auto previous = copy_of(app.state.global_shortcut)) {
            // If the restore fails it is only logged; the answer is still the original
            // registration error.
            if (WindowStatus restored = windows::register_all_shortcuts(app, *previous, *ai_toggle); !restored) {
                std::cerr << "Quillomore: could not restore the previous global shortcut: "
                          << restored.error().display() << '\n';
            }
        }
        // The event carries the rejected text, not the one still in effect.
        app.platform.events.emit("shortcut-conflict", wanted);
        return fail(registered.error().display());
    }

    // The state changes only after the registration has succeeded.
    if (!store_into(app.state.global_shortcut, wanted)) return shortcut_poisoned();

    {
        // The settings lock is held across read, change and write. If the write fails, that
        // failure is answered even though the state and the registration already hold the new
        // text.
        const auto settings_hold = hold_settings_lock();
        AppSettings settings = read_settings();
        settings.global_shortcut = wanted;
        if (Status written = write_settings(settings); !written) return fail(written.error());
    }

    // This is emitted only after registration, state and file have all taken the new text.
    app.platform.events.emit("shortcut-updated", wanted);
    return done();
}

Outcome set_ai_toggle_shortcut(const AppHandle& app, const std::string& shortcut) {
    // The canonical form of a text that is blank after trimming is the empty text: no shortcut.
    const std::string wanted = shortcut::normalize_global_shortcut_string(shortcut);
    // The main text is copied before anything is stored, because registration later needs it
    // alongside the new toggle.
    auto main_shortcut = copy_of(app.state.global_shortcut);
    if (!main_shortcut) return shortcut_poisoned();
    // The new text is in state and then in the file before registration is tried. A later
    // registration failure leaves it stored there.
    if (!store_into(app.state.ai_toggle_shortcut, wanted)) return shortcut_poisoned();

    {
        const auto settings_hold = hold_settings_lock();
        AppSettings settings = read_settings();
        settings.ai_toggle_shortcut = wanted;
        if (Status written = write_settings(settings); !written) return fail(written.error());
    }

    // On failure no earlier pair is registered again; "shortcut-conflict" is emitted and the error
    // is answered.
    if (WindowStatus registered = windows::register_all_shortcuts(app, *main_shortcut, wanted); !registered) {
        app.platform.events.emit("shortcut-conflict", wanted);
        return fail(registered.error().display());
    }
    // Unlike set_global_shortcut, success here emits no "shortcut-updated" event.
    return done();
}

}  // namespace quillomore::shell::commands
