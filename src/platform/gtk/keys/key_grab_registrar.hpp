#pragma once
// Global shortcuts as X11 key grabs. A shortcut text is read and translated by the one
// shortcut-text module; the grab ignores NumLock and CapsLock. The X server reports key
// presses only, so handlers see Pressed and never Released.

#include <memory>
#include <string>

#include "shell/platform/shortcut_registrar.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

class KeyGrabRegistrar final : public shell::ShortcutRegistrar {
public:
    // Construct on the UI thread once GTK has opened its display. Calls from other threads
    // are carried out on the UI thread and wait for their answer.
    explicit KeyGrabRegistrar(shell::UiDispatcher& ui);
    // Releases every grab; on the UI thread.
    ~KeyGrabRegistrar() override;
    KeyGrabRegistrar(const KeyGrabRegistrar&) = delete;
    KeyGrabRegistrar& operator=(const KeyGrabRegistrar&) = delete;

    Status unregister_all_shortcuts() override;
    // Fails with the cause: a text that names no combination, one registered already, a grab
    // that the X server refuses (another application holds it, or a Wayland compositor keeps
    // global keys from X11 clients), or a display that is not X11.
    Status register_shortcut(const std::string& text, shell::ShortcutHandler handler) override;

    struct Grabs;

private:
    shell::UiDispatcher& ui_;
    std::shared_ptr<Grabs> grabs_;
};

}  // namespace quillomore::gtk
