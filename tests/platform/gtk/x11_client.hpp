#pragma once
// Other X11 clients for the key-grab and clipboard tests: each holds a connection of its own,
// which the X server treats as another application.

#include <atomic>
#include <optional>
#include <string>
#include <thread>

typedef struct _XDisplay Display;

namespace quillomore::gtk::testing {

// Sends key strokes as a user would (through xdotool); answers whether it ran.
bool send_keys(const std::string& keys);
// Moves and clicks the pointer (xdotool commands, e.g. "mousemove 16 16 click 1").
bool send_pointer(const std::string& commands);

// Locks (or unlocks) modifiers on the keyboard, as the NumLock and CapsLock keys do;
// `modifiers` is an X modifier mask (Mod2Mask for NumLock, LockMask for CapsLock).
void lock_modifiers(unsigned modifiers, bool locked);

// Holds a key grab on the root window, as another application holding a shortcut would.
class ForeignKeyGrab {
public:
    // `keysym` e.g. "j"; `modifiers` an X modifier mask (ControlMask ...).
    ForeignKeyGrab(const char* keysym, unsigned modifiers);
    ~ForeignKeyGrab();

private:
    Display* display_;
    int keycode_;
    unsigned modifiers_;
};

// An X11 system tray of its own (trayer) at the top-left corner of the screen, its first icon
// centred near (16, 16).
class SystemTrayPanel {
public:
    SystemTrayPanel();
    ~SystemTrayPanel();
    // Whether the tray took the system-tray selection within a few seconds.
    bool running() const { return running_; }

private:
    int pid_ = 0;
    bool running_ = false;
};

// Owns the CLIPBOARD selection on a thread of its own and answers requests as told.
class ForeignClipboardOwner {
public:
    // Utf8InPieces sends the text in the incremental (INCR) form, 64 KiB a piece.
    enum class Offer { Utf8Text, Utf8InPieces, Latin1Only, ImageOnly, Silent };
    ForeignClipboardOwner(Offer offer, std::string text);
    ~ForeignClipboardOwner();

private:
    void serve();
    void send_in_pieces(unsigned long requestor, unsigned long property, unsigned long type);

    Offer offer_;
    std::string text_;
    Display* display_;
    unsigned long window_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Reads CLIPBOARD as UTF-8 text from another client, on a thread of its own; the caller turns
// its main loop until `done()`.
class ForeignClipboardReader {
public:
    ForeignClipboardReader();
    ~ForeignClipboardReader();
    bool done() const { return done_; }
    const std::optional<std::string>& text() const { return text_; }

private:
    std::atomic<bool> done_{false};
    std::optional<std::string> text_;
    std::thread thread_;
};

}  // namespace quillomore::gtk::testing
