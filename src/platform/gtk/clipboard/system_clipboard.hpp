#pragma once
// The CLIPBOARD selection as plain UTF-8 text. Writing goes through GTK, which serves the text
// to other applications and can hand it to the desktop's clipboard manager at exit. Reading
// never turns the event loop (a read that did could start a second command inside the first):
// when this process owns the clipboard GTK answers at once, and another owner is asked over a
// connection of our own with a bounded wait.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform/clipboard.hpp"
#include "shell/platform/ui_dispatcher.hpp"

namespace quillomore::gtk {

class SystemClipboard final : public shell::Clipboard {
public:
    // How long a read waits for another owner's next answer before it counts as no text.
    static constexpr std::chrono::milliseconds kOwnerQuietLimit{1000};

    // Construct on the UI thread once GTK has opened its display. Calls from other threads
    // are carried out on the UI thread and wait for their answer.
    explicit SystemClipboard(shell::UiDispatcher& ui);
    ~SystemClipboard() override;
    SystemClipboard(const SystemClipboard&) = delete;
    SystemClipboard& operator=(const SystemClipboard&) = delete;

    std::optional<std::string> read_text() override;
    bool write_text(std::string_view text) override;

    // Call on the UI thread just before the application quits: a text this application put on
    // the clipboard is handed to the desktop's clipboard manager so that it outlives the
    // process. Without a manager (none owns CLIPBOARD_MANAGER) it returns at once.
    void store_for_exit();

    struct State;

private:
    shell::UiDispatcher& ui_;
    std::shared_ptr<State> state_;
};

}  // namespace quillomore::gtk
