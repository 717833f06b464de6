/*
 * Keeps the global key grabs in one Grabs object that is reached only through jobs passed to
 * run_on_ui, each holding a weak pointer to it. Registering parses the shortcut text, refuses a
 * combination that is already held, asks keybinder for the X11 grab, and keeps the binding only
 * when the grab succeeds. Releasing them, or destroying Grabs, unbinds each accelerator. Keybinder
 * reports a press by calling on_key_pressed with the binding as its user data.
 */
#include "platform/gtk/keys/key_grab_registrar.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>
// Xlib names its result type with a macro that would hide ours.
#undef Status

#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/common/log_line.hpp"
#include "core/shortcut/shortcut_text.hpp"
#include "platform/gtk/ui_call/run_on_ui.hpp"

namespace quillomore::gtk {

// Held by a shared_ptr so that queued jobs can point to it weakly. When the last strong reference
// goes, the destructor releases every grab.
struct KeyGrabRegistrar::Grabs {
    struct Binding {
        std::string text;
        shortcut::ShortcutCombo combo;
        std::string accelerator;
        shell::ShortcutHandler handler;
    };
    // Each binding lives on the heap because keybinder keeps its address as user data. A vector of
    // plain values would move the bindings when it grows.
    std::vector<std::unique_ptr<Binding>> bindings;
    bool told_about_wayland = false;

    ~Grabs() { release_all(); }
    void release_all();
    Status add(const std::string& text, shell::ShortcutHandler handler);
};

namespace {

void on_key_pressed(const char* /*keystring*/, void* user_data) {
    auto* binding = static_cast<KeyGrabRegistrar::Grabs::Binding*>(user_data);
    // A copy, so that a handler that re-registers the shortcuts cannot destroy what runs.
    shell::ShortcutHandler handler = binding->handler;
    // An empty handler makes the press do nothing.
    if (handler) handler(shell::ShortcutState::Pressed);
}

Display* x11_display() {
    GdkDisplay* display = gdk_display_get_default();
    // Answers nothing when GDK has no default display or when that display is not X11, such as one
    // on a native Wayland backend.
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return GDK_DISPLAY_XDISPLAY(display);
}

// XWayland serves X11 clients inside a Wayland session; its compositor decides whether a
// grabbed key ever reaches them.
bool in_wayland_session(Display* display) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A non-empty WAYLAND_DISPLAY is enough on its own. Otherwise the XWAYLAND extension on the X
    // server decides.
    if (wayland != nullptr && *wayland != '\0') return true;
    int opcode = 0, event = 0, error = 0;
    return display != nullptr && XQueryExtension(display, "XWAYLAND", &opcode, &event, &error);
}

}  // namespace

void KeyGrabRegistrar::Grabs::release_all() {
    // Unbinds with the same accelerator text and callback that were bound, before clear frees the
    // bindings that keybinder held as user data.
    for (const auto& binding : bindings) keybinder_unbind(binding->accelerator.c_str(), &on_key_pressed);
    bindings.clear();
}

Status KeyGrabRegistrar::Grabs::add(const std::string& text, shell::ShortcutHandler handler) {
    Result<shortcut::ShortcutCombo> combo = shortcut::parse_shortcut_text(text);
    if (!combo) return err(std::move(combo).error());
    // Compares parsed combinations rather than texts, so two spellings of the same keys count as a
    // duplicate.
    for (const auto& binding : bindings) {
        if (binding->combo == *combo) return err("`" + text + "` is already registered");
    }
    Display* display = x11_display();
    // Checked after the parse and the duplicate check, so a malformed or repeated text reports
    // that cause even without X11.
    if (display == nullptr || !keybinder_supported()) {
        return err("global key grabs need an X11 display, and this application's display is not one");
    }
    auto binding = std::make_unique<Binding>(Binding{text, *combo, shortcut::x11_accelerator(*combo), std::move(handler)});
    // On failure the binding is dropped when this scope ends and is never stored, so release_all
    // only ever unbinds grabs that succeeded.
    if (!keybinder_bind_full(binding->accelerator.c_str(), &on_key_pressed, binding.get(), nullptr)) {
        if (in_wayland_session(display)) {
            return err("`" + text +
                       "` could not be grabbed: this is a Wayland session, and the compositor does not give global key "
                       "grabs to X11 clients");
        }
        return err("`" + text + "` is already taken by another application");
    }
    // told_about_wayland makes this note appear once per Grabs, however many shortcuts are added.
    if (in_wayland_session(display) && !told_about_wayland) {
        told_about_wayland = true;
        log_line("global shortcuts", "this is a Wayland session: the compositor may pass grabbed keys to this application only while one "
                 "of its windows has the focus");
    }
    bindings.push_back(std::move(binding));
    return {};
}

KeyGrabRegistrar::KeyGrabRegistrar(shell::UiDispatcher& ui) : ui_(ui), grabs_(std::make_shared<Grabs>()) {
    // keybinder_init and the raw-accelerator setting run once per process, however many registrars
    // are built.
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        keybinder_init();
        // A grab is a physical key and the modifiers held. Read the "cooked" way, Shift+K would
        // arrive as the keysym "K" with Shift used up, and never match "<Shift>k".
        keybinder_set_use_cooked_accelerators(FALSE);
    });
}

KeyGrabRegistrar::~KeyGrabRegistrar() = default;

Status KeyGrabRegistrar::unregister_all_shortcuts() {
    // Weak, so a job still queued after the registrar is gone finds no grabs and does nothing.
    std::weak_ptr<Grabs> weak = grabs_;
    return run_on_ui<Status>(ui_, [weak]() -> Status {
        if (auto grabs = weak.lock()) grabs->release_all();
        return {};
    });
}

Status KeyGrabRegistrar::register_shortcut(const std::string& text, shell::ShortcutHandler handler) {
    std::weak_ptr<Grabs> weak = grabs_;
    return run_on_ui<Status>(ui_, [weak, text, handler = std::move(handler)]() mutable -> Status {
        auto grabs = weak.lock();
        // Reached when the registrar was destroyed before this job ran.
        if (!grabs) return err("the key grabs are gone");
        return grabs->add(text, std::move(handler));
    });
}

}  // namespace quillomore::gtk
