#include "platform/gtk/clipboard/system_clipboard.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// Xlib names its result type with a macro that would hide ours.
#undef Status

#include "core/common/log_line.hpp"
#include "core/common/unicode_text.hpp"
#include "platform/gtk/clipboard/x11_selection_reader.hpp"
#include "platform/gtk/ui_call/run_on_ui.hpp"

namespace quillomore::gtk {

struct SystemClipboard::State {
    std::unique_ptr<X11SelectionReader> reader;  // opened on the first read of another owner

    std::optional<std::string> read_text();
    bool write_text(std::string_view text);
};

namespace {


GtkClipboard* clipboard() {
    GdkDisplay* display = gdk_display_get_default();
    return display == nullptr ? nullptr : gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
}

struct OwnAnswer {
    bool arrived = false;
    std::optional<std::string> text;
};

void own_text_received(GtkClipboard*, const gchar* text, gpointer data) {
    auto* answer = static_cast<std::shared_ptr<OwnAnswer>*>(data);
    (*answer)->arrived = true;
    if (text != nullptr) (*answer)->text = text::utf8_lossy(text);
    delete answer;
}

// GTK serves a request for a selection this process owns by calling the owner directly,
// before the request call returns; no event loop runs.
std::optional<std::string> read_own_text(GtkClipboard* board) {
    auto answer = std::make_shared<OwnAnswer>();
    gtk_clipboard_request_text(board, &own_text_received, new std::shared_ptr<OwnAnswer>(answer));
    if (!answer->arrived) log_line("clipboard", "this application's own clipboard content did not answer at once");
    return answer->text;
}

// GDK also knows windows of other clients that once asked us for a selection, and X reuses
// their ids once they are gone; only a window of our own makes the owner this process.
bool owned_here(GdkDisplay* display) {
    GdkWindow* owner = gdk_selection_owner_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    return owner != nullptr && gdk_window_get_window_type(owner) != GDK_WINDOW_FOREIGN;
}

}  // namespace

std::optional<std::string> SystemClipboard::State::read_text() {
    GtkClipboard* board = clipboard();
    if (board == nullptr) return std::nullopt;
    GdkDisplay* display = gdk_display_get_default();
    if (owned_here(display)) return read_own_text(board);
    if (!GDK_IS_X11_DISPLAY(display)) {
        log_line("clipboard", "reading another application's clipboard needs an X11 display");
        return std::nullopt;
    }
    if (!reader) {
        auto opened = X11SelectionReader::open(gdk_display_get_name(display));
        if (!opened) {
            log_line("clipboard", opened.error());
            return std::nullopt;
        }
        reader = std::move(*opened);
    }
    return reader->read_text("CLIPBOARD", kOwnerQuietLimit);
}

bool SystemClipboard::State::write_text(std::string_view text) {
    GtkClipboard* board = clipboard();
    if (board == nullptr) return false;
    gtk_clipboard_set_text(board, text.data(), static_cast<gint>(text.size()));
    // Every target we offer may be kept by a clipboard manager.
    gtk_clipboard_set_can_store(board, nullptr, 0);
    return true;
}

SystemClipboard::SystemClipboard(shell::UiDispatcher& ui) : ui_(ui), state_(std::make_shared<State>()) {}

SystemClipboard::~SystemClipboard() = default;

std::optional<std::string> SystemClipboard::read_text() {
    std::weak_ptr<State> weak = state_;
    using Answer = Result<std::optional<std::string>>;
    Answer answer = run_on_ui<Answer>(ui_, [weak]() -> Answer {
        auto state = weak.lock();
        if (!state) return std::optional<std::string>{};
        return state->read_text();
    });
    if (!answer) {
        log_line("clipboard", answer.error());
        return std::nullopt;
    }
    return std::move(*answer);
}

bool SystemClipboard::write_text(std::string_view text) {
    std::weak_ptr<State> weak = state_;
    Result<bool> answer = run_on_ui<Result<bool>>(ui_, [weak, copy = std::string(text)]() -> Result<bool> {
        auto state = weak.lock();
        return state && state->write_text(copy);
    });
    if (!answer) {
        log_line("clipboard", answer.error());
        return false;
    }
    return *answer;
}

void SystemClipboard::store_for_exit() {
    if (GtkClipboard* board = clipboard()) gtk_clipboard_store(board);
}

}  // namespace quillomore::gtk
