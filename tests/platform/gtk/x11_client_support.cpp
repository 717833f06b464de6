/*
 * Drives other X11 clients for the tests: helper processes (xdotool, trayer) and separate Xlib
 * connections that lock modifiers, grab keys, own CLIPBOARD or read it. Each class opens its own
 * connection through open_display, which throws when the server cannot be reached, and closes it
 * in its destructor. ForeignClipboardOwner and ForeignClipboardReader run their event loops on a
 * thread built on wait_event, whose bounded waits let the owner notice stop_ and let the reader
 * give up. Destructors join those threads, so a reader's destructor blocks until its answer came
 * or its wait ran out.
 */
#include "platform/gtk/x11_client.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace quillomore::gtk::testing {
namespace {

// Waits up to `ms` for an event on `display`; false when none came.
bool wait_event(Display* display, XEvent& event, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        // XPending flushes the output and moves what the socket holds into Xlib's queue, so an
        // event Xlib has already buffered is returned at once; polling the socket alone would miss
        // it.
        if (XPending(display) > 0) {
            XNextEvent(display, &event);
            return true;
        }
        // The time left is worked out again each round, so wake-ups that bring no event never
        // stretch the total past `ms`: with ms=50 and a wake-up at 30 ms, the next poll waits only
        // 20 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // The result of poll is ignored: a timeout, an interruption and readable data all lead
        // back to the XPending check.
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

Display* open_display() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw std::runtime_error("cannot open the test display");
    return display;
}

}  // namespace

// std::system hands the line to the shell, so `commands` is split into shell words; true means
// xdotool ran and exited with status 0.
bool send_pointer(const std::string& commands) { return std::system(("xdotool " + commands).c_str()) == 0; }

// Each key goes out 20 ms after the one before.
bool send_keys(const std::string& keys) { return std::system(("xdotool key --delay 20 " + keys).c_str()) == 0; }

void lock_modifiers(unsigned modifiers, bool locked) {
    Display* display = open_display();
    // The affect mask is `modifiers` and the values are either the same bits or 0, so only the
    // named modifiers change. XSync waits until the server has applied the change before the
    // connection closes.
    XkbLockModifiers(display, XkbUseCoreKbd, modifiers, locked ? modifiers : 0);
    XSync(display, False);
    XCloseDisplay(display);
}

ForeignKeyGrab::ForeignKeyGrab(const char* keysym, unsigned modifiers)
    : display_(open_display()),
      keycode_(XKeysymToKeycode(display_, XStringToKeysym(keysym))),
      modifiers_(modifiers) {
    // The key events are not frozen (both modes async). XSync makes sure the grab is in place
    // before the constructor returns, so key strokes the test sends afterwards meet it.
    XGrabKey(display_, keycode_, modifiers_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
}

ForeignKeyGrab::~ForeignKeyGrab() {
    // Releasing needs the same keycode and modifier mask as the grab.
    XUngrabKey(display_, keycode_, modifiers_, DefaultRootWindow(display_));
    XCloseDisplay(display_);
}

SystemTrayPanel::SystemTrayPanel() {
    // The child becomes trayer and the parent goes on to wait for it. When fork fails, pid_ is -1,
    // the destructor sends no signal and running_ stays false unless another tray already owns the
    // selection.
    pid_ = fork();
    if (pid_ == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("trayer", "trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
               "--SetDockType", "false", "--transparent", "false", static_cast<char*>(nullptr));
        // _exit, not exit, when exec fails, so the child runs none of the test program's exit
        // handlers or static destructors.
        _exit(127);
    }
    Display* display = open_display();
    const Atom tray = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    // Up to 100 checks 50 ms apart, about five seconds, for the tray to own the screen-0 system
    // tray selection.
    for (int i = 0; i < 100 && !running_; ++i) {
        running_ = XGetSelectionOwner(display, tray) != None;
        if (!running_) usleep(50000);
    }
    XCloseDisplay(display);
}

SystemTrayPanel::~SystemTrayPanel() {
    if (pid_ > 0) {
        // waitpid reaps the child after SIGTERM, so it is not left behind as a zombie.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

ForeignClipboardOwner::ForeignClipboardOwner(Offer offer, std::string text)
    : offer_(offer), text_(std::move(text)), display_(open_display()) {
    // An unmapped 1×1 window is the selection owner, because ownership must belong to a window.
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
    // The thread starts last, after the constructor's own calls on display_; from here until the
    // join in the destructor, only serve touches the connection.
    thread_ = std::thread([this] { serve(); });
}

ForeignClipboardOwner::~ForeignClipboardOwner() {
    // stop_ is set and the thread joined before the window and connection go, because serve uses
    // display_ until it returns; it checks stop_ at least every 50 ms, or every 2 s during a
    // piecewise transfer.
    stop_ = true;
    thread_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

void ForeignClipboardOwner::serve() {
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom png = XInternAtom(display_, "image/png", False);
    while (!stop_) {
        XEvent event;
        // With Offer::Silent, requests are read but never answered, so the requestor waits for its
        // own timeout. Events other than selection requests are dropped.
        if (!wait_event(display_, event, 50) || event.type != SelectionRequest || offer_ == Offer::Silent) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        // The reply starts as a refusal (property None); property is filled in only where data was
        // written.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display_;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // The INCR answer is a property of type INCR holding the total size as one 32-bit item,
        // which Xlib takes from a long. PropertyChangeMask on the requestor's window lets this
        // client see each deletion, the signal for the next piece. The SelectionNotify goes out
        // before any piece, and other requests wait until send_in_pieces returns.
        if (offer_ == Offer::Utf8InPieces && request.target == utf8) {
            XSelectInput(display_, request.requestor, PropertyChangeMask);
            const long size = static_cast<long>(text_.size());
            XChangeProperty(display_, request.requestor, request.property, XInternAtom(display_, "INCR", False), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            reply.property = request.property;
            XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            XFlush(display_);
            send_in_pieces(request.requestor, request.property, utf8);
            continue;
        }
        // The text goes out in one property under the requested type, UTF8_STRING or STRING, with
        // its bytes unchanged; any other target, TARGETS included, is refused.
        const bool text_wanted = (offer_ == Offer::Utf8Text && request.target == utf8) ||
                                 (offer_ == Offer::Latin1Only && request.target == XA_STRING);
        if (text_wanted) {
            XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
            reply.property = request.property;
        } else if (offer_ == Offer::ImageOnly && request.target == png) {
            // Four bytes under the image/png type; with ImageOnly, text targets are refused.
            const unsigned char bytes[] = {0x89, 'P', 'N', 'G'};
            XChangeProperty(display_, request.requestor, request.property, png, 8, PropModeReplace, bytes, 4);
            reply.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display_);
    }
}

// Each piece goes out once the reader has deleted the one before; an empty piece ends it.
void ForeignClipboardOwner::send_in_pieces(unsigned long requestor, unsigned long property, unsigned long type) {
    // A 150000-byte text goes out as 65536, 65536 and 18928 bytes, then an empty piece. The first
    // piece waits for the reader to delete the INCR property.
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t sent = 0;
    while (!stop_) {
        XEvent event;
        // Two seconds without any event abandon the transfer.
        if (!wait_event(display_, event, 2000)) return;
        if (event.type != PropertyNotify || event.xproperty.window != requestor || event.xproperty.atom != property ||
            event.xproperty.state != PropertyDelete) {
            continue;
        }
        // sent never passes text_.size(), so the subtraction cannot wrap; once everything is sent,
        // n is 0.
        const std::size_t n = std::min(kPiece, text_.size() - sent);
        XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data() + sent), static_cast<int>(n));
        XFlush(display_);
        // The empty piece, the end marker, is written before the loop stops.
        if (n == 0) break;
        sent += n;
    }
    XSelectInput(display_, requestor, NoEventMask);
}

ForeignClipboardReader::ForeignClipboardReader() {
    // The reader runs on its own thread with its own connection, so the application's main loop
    // stays free to answer the request.
    thread_ = std::thread([this] {
        Display* display = open_display();
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const Atom property = XInternAtom(display, "TEST_READ", False);
        XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                          property, window, CurrentTime);
        XFlush(display);
        XEvent event;
        // Other events are skipped; the first SelectionNotify ends the wait, whether refused
        // (text_ stays empty) or answered. Each wait allows five seconds.
        while (wait_event(display, event, 5000)) {
            if (event.type != SelectionNotify) continue;
            if (event.xselection.property != None) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                // Reads up to 1<<20 32-bit units and deletes the property. count counts items,
                // which is the byte count for 8-bit text.
                XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data);
                if (data != nullptr) {
                    text_ = std::string(reinterpret_cast<const char*>(data), count);
                    XFree(data);
                }
            }
            break;
        }
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        // done_ is set only after text_ is written and the connection closed, so a caller that
        // sees done() can read text().
        done_ = true;
    });
}

// Blocks until the reading thread has finished.
ForeignClipboardReader::~ForeignClipboardReader() { thread_.join(); }

}  // namespace quillomore::gtk::testing
