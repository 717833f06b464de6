/*
 * Reads an X selection as text over a private X connection and a 1×1 window of its own, so waiting
 * on the owner never turns the application's event loop. read_text asks for UTF8_STRING and, if
 * refused, for Latin-1 STRING. convert sends the request, waits for SelectionNotify, takes the
 * property and follows the INCR piecewise transfer, with next_event bounding each wait and
 * take_property reading and deleting each value.
 */
#include "platform/gtk/clipboard/x11_selection_reader.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
// Xlib names its result type with a macro that would hide ours.
#undef Status

#include <cerrno>

#include <memory>

#include "core/common/unicode_text.hpp"

namespace quillomore::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the next event matching `wanted` for `window`, without taking any other event off
// the queue; false when `quiet_limit` passes first.
template <class Pred>
bool next_event(Display* display, XEvent& event, std::chrono::milliseconds quiet_limit, Pred wanted) {
    // The deadline is fixed once, so the whole wait is bounded: with a 1000 ms limit and 400 ms
    // spent on unwanted events, poll sleeps at most 600 ms.
    const auto deadline = Clock::now() + quiet_limit;
    while (true) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (wanted(event)) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // A poll interrupted by a signal just loops; any other poll error ends the wait as
        // unanswered.
        if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
}

struct Property {
    Atom type = None;
    int format = 0;
    std::string bytes;
};

// Reads and deletes `property` of `window`; texts (format 8) whole, anything else only far
// enough to know its type.
Property take_property(Display* display, Window window, Atom property) {
    Property out;
    while (true) {
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The offset counts 32-bit units; every piece but the last is a whole number of them.
        const long offset = static_cast<long>(out.bytes.size() / 4);
        // Each call asks for up to 65536 32-bit units (262144 bytes) without deleting, so a second
        // piece starts at offset 65536.
        if (XGetWindowProperty(display, window, property, offset, 1 << 16, False, AnyPropertyType, &out.type,
                               &out.format, &count, &after, &data) != Success) {
            break;
        }
        if (data != nullptr) {
            if (out.format == 8) out.bytes.append(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        // Non-text formats stop after the first read, leaving bytes empty but type and format set
        // for the caller's checks.
        if (after == 0 || out.format != 8) break;
    }
    // Deleting the property afterwards is what tells an INCR owner to send its next piece.
    XDeleteProperty(display, window, property);
    return out;
}

std::string latin1_to_utf8(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A Latin-1 byte becomes two UTF-8 bytes; for example, 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

Result<std::unique_ptr<X11SelectionReader>> X11SelectionReader::open(const char* display_name) {
    Display* display = XOpenDisplay(display_name);
    if (display == nullptr) return err("cannot open the X display");
    // The 1×1 window is never mapped; it only receives the converted property, and
    // PropertyChangeMask delivers the PropertyNotify events that the INCR transfer waits on.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    return std::unique_ptr<X11SelectionReader>(new X11SelectionReader(display, window));
}

X11SelectionReader::~X11SelectionReader() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

std::optional<std::string> X11SelectionReader::read_text(const char* selection, std::chrono::milliseconds quiet_limit) {
    const Atom selection_atom = XInternAtom(display_, selection, False);
    if (XGetSelectionOwner(display_, selection_atom) == None) return std::nullopt;
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    std::string text;
    switch (convert(selection_atom, utf8, quiet_limit, text)) {
        case Outcome::Text: return text::utf8_lossy(text);
        // A silent owner is not asked again for Latin-1, which would double the wait.
        case Outcome::Silent: return std::nullopt;
        case Outcome::Refused: break;
    }
    // Owners from before UTF-8 offer Latin-1 only.
    if (convert(selection_atom, XA_STRING, quiet_limit, text) == Outcome::Text) return latin1_to_utf8(text);
    return std::nullopt;
}

X11SelectionReader::Outcome X11SelectionReader::convert(unsigned long selection, unsigned long target,
                                                        std::chrono::milliseconds quiet_limit, std::string& text) {
    const Atom property = XInternAtom(display_, "QUILLOMORE_SELECTION", False);
    // Clearing the property first keeps an old value from being read as this answer.
    XDeleteProperty(display_, window_, property);
    XConvertSelection(display_, selection, target, property, window_, CurrentTime);
    // Flushing sends the request before the wait instead of leaving it in Xlib's buffer until the
    // deadline.
    XFlush(display_);

    XEvent event;
    const bool answered = next_event(display_, event, quiet_limit, [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window_ && e.xselection.selection == selection;
    });
    if (!answered) return Outcome::Silent;
    if (event.xselection.property == None) return Outcome::Refused;

    Property first = take_property(display_, window_, property);
    XFlush(display_);
    const Atom incr = XInternAtom(display_, "INCR", False);
    if (first.type != incr) {
        // A direct answer must be 8-bit text of the requested type; anything else counts as
        // Refused, which sends read_text on to the STRING request.
        if (first.type != target || first.format != 8) return Outcome::Refused;
        text = std::move(first.bytes);
        return Outcome::Text;
    }
    // Large texts come in pieces: each new value of the property is the next piece, and an
    // empty one ends the transfer.
    text.clear();
    while (true) {
        const bool piece = next_event(display_, event, quiet_limit, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property &&
                   e.xproperty.state == PropertyNewValue;
        });
        // The limit applies to each piece, so a long transfer may exceed it while pieces keep
        // arriving; a longer gap drops the partial text.
        if (!piece) return Outcome::Silent;
        Property next = take_property(display_, window_, property);
        XFlush(display_);
        if (next.bytes.empty()) return Outcome::Text;
        if (next.format != 8) return Outcome::Refused;
        text += next.bytes;
    }
}

}  // namespace quillomore::gtk
