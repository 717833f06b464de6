// A small X client that times what the user sees: it presses a key chord through XTEST and
// reports when a window of the watched process is mapped and when it is first drawn (a DAMAGE
// report on it), in CLOCK_MONOTONIC nanoseconds. Driven by one command per line on stdin:
//
//   track <pid>          watch the top-level windows whose _NET_WM_PID is <pid>
//   press <chord> <ms>   press e.g. ctrl+shift+space and wait up to <ms> for a window to be shown;
//                        answers "shown <press> <mapped> <drawn> <settled>" or "timeout <press>"
//   wait-map <ms>        wait for a window to be shown without pressing anything;
//                        answers "shown 0 <mapped> <drawn> <settled>" or "timeout 0"
//   wait-unmap <ms>      wait until none of the watched windows is mapped; "unmapped" or "timeout"
//   mapped               answers "mapped <n>", the number of watched windows now mapped
//
// "settled" is the last drawing before the window stayed unchanged for 250 ms (at most 3 s).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

constexpr long long kSettleQuietNs = 250'000'000LL;
constexpr long long kSettleCapNs = 3'000'000'000LL;

class Watcher {
public:
    explicit Watcher(Display* display) : dpy_(display), root_(DefaultRootWindow(display)) {
        int error_base = 0;
        if (!XDamageQueryExtension(dpy_, &damage_event_, &error_base)) {
            std::cerr << "window_watch: the X server has no DAMAGE extension\n";
            std::exit(1);
        }
        pid_atom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows vanish under us
    }

    void track(long pid) {
        pid_ = pid;
        adopt_tree(root_, 0);
        XSync(dpy_, False);
        drain();
    }

    // Presses the chord and waits for a watched window to be mapped and drawn.
    std::string press(const std::string& chord, long long timeout_ms) {
        std::vector<KeyCode> keys;
        std::stringstream parts(chord);
        for (std::string part; std::getline(parts, part, '+');) {
            KeySym sym = keysym_of(part);
            KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
            if (code == 0) return "error unknown key " + part;
            keys.push_back(code);
        }
        rearm();
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) XTestFakeKeyEvent(dpy_, keys[i], True, CurrentTime);
        XFlush(dpy_);
        const long long pressed = now_ns();
        XTestFakeKeyEvent(dpy_, keys.back(), True, CurrentTime);
        XTestFakeKeyEvent(dpy_, keys.back(), False, CurrentTime);
        for (std::size_t i = keys.size() - 1; i-- > 0;) XTestFakeKeyEvent(dpy_, keys[i], False, CurrentTime);
        XFlush(dpy_);
        return wait_shown(pressed, timeout_ms);
    }

    std::string wait_map(long long timeout_ms) {
        rearm();
        return wait_shown(0, timeout_ms);
    }

    std::string wait_unmap(long long timeout_ms) {
        const long long deadline = now_ns() + timeout_ms * 1000000LL;
        while (count_mapped() > 0) {
            if (!next_event(deadline)) return "timeout";
        }
        return "unmapped";
    }

    std::size_t count_mapped() {
        std::size_t n = 0;
        for (auto& [window, info] : windows_) {
            XWindowAttributes attributes{};
            if (info.ours && XGetWindowAttributes(dpy_, window, &attributes) && attributes.map_state == IsViewable) ++n;
        }
        return n;
    }

private:
    struct Info {
        Damage damage = 0;
        bool ours = false;
    };

    static KeySym keysym_of(const std::string& name) {
        static const std::map<std::string, std::string> kModifiers{
            {"ctrl", "Control_L"}, {"control", "Control_L"}, {"shift", "Shift_L"},
            {"alt", "Alt_L"},      {"super", "Super_L"},     {"meta", "Meta_L"}};
        auto found = kModifiers.find(name);
        return XStringToKeysym(found != kModifiers.end() ? found->second.c_str() : name.c_str());
    }

    long pid_of(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(dpy_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            if (format == 32 && count == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
            XFree(data);
        }
        return pid;
    }

    // Every window down to the window manager's frames' children: each gets a damage object up
    // front, so the first drawing after a map can never come before we listen for it.
    void adopt_tree(Window window, int depth) {
        Window root_return = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy_, window, &root_return, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count; ++i) {
            adopt(children[i]);
            if (depth < 2) adopt_tree(children[i], depth + 1);
        }
        if (children) XFree(children);
    }

    void adopt(Window window) {
        if (windows_.count(window)) return;
        XSelectInput(dpy_, window, StructureNotifyMask | PropertyChangeMask | SubstructureNotifyMask);
        Info info;
        info.damage = XDamageCreate(dpy_, window, XDamageReportNonEmpty);
        info.ours = pid_of(window) == pid_;
        windows_[window] = info;
    }

    void rearm() {
        for (auto& [window, info] : windows_) {
            if (!info.ours) info.ours = pid_of(window) == pid_;
            if (info.damage) XDamageSubtract(dpy_, info.damage, None, None);
        }
        XSync(dpy_, False);
        drain();
    }

    void drain() {
        while (XPending(dpy_)) {
            XEvent event;
            XNextEvent(dpy_, &event);
            handle(event);
        }
    }

    // Handles one event; notes the watched window it mapped or drew, if any.
    void handle(XEvent& event) {
        last_map_ = 0;
        last_damage_ = 0;
        if (event.type == CreateNotify) {
            adopt(event.xcreatewindow.window);
        } else if (event.type == ReparentNotify) {
            adopt(event.xreparent.window);
        } else if (event.type == DestroyNotify) {
            auto found = windows_.find(event.xdestroywindow.window);
            if (found != windows_.end()) windows_.erase(found);
        } else if (event.type == PropertyNotify && event.xproperty.atom == pid_atom_) {
            auto found = windows_.find(event.xproperty.window);
            if (found != windows_.end()) found->second.ours = pid_of(event.xproperty.window) == pid_;
        } else if (event.type == MapNotify && event.xmap.event == event.xmap.window) {
            auto found = windows_.find(event.xmap.window);
            if (found != windows_.end()) {
                if (!found->second.ours) found->second.ours = pid_of(event.xmap.window) == pid_;
                if (found->second.ours) last_map_ = event.xmap.window;
            }
        } else if (event.type == damage_event_ + XDamageNotify) {
            auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
            auto found = windows_.find(notify->drawable);
            if (found != windows_.end()) {
                XDamageSubtract(dpy_, notify->damage, None, None);
                if (found->second.ours) last_damage_ = notify->drawable;
            }
        }
    }

    // Waits for the next event until the deadline; false on timeout.
    bool next_event(long long deadline) {
        while (!XPending(dpy_)) {
            const long long left = deadline - now_ns();
            if (left <= 0) return false;
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left / 1000000LL) + 1);
        }
        XEvent event;
        XNextEvent(dpy_, &event);
        handle(event);
        return true;
    }

    std::string wait_shown(long long pressed, long long timeout_ms) {
        const long long deadline = now_ns() + timeout_ms * 1000000LL;
        long long mapped = 0, drawn = 0, settled = 0;
        Window shown = 0;
        while (drawn == 0) {
            if (!next_event(deadline)) return "timeout " + std::to_string(pressed);
            const long long t = now_ns();
            if (last_map_ != 0 && mapped == 0) {
                mapped = t;
                shown = last_map_;
            }
            if (mapped != 0 && last_damage_ == shown) drawn = t;
        }
        settled = drawn;
        const long long cap = drawn + kSettleCapNs;
        for (;;) {
            const long long quiet_until = settled + kSettleQuietNs;
            if (!next_event(quiet_until < cap ? quiet_until : cap)) break;
            if (last_damage_ == shown) settled = now_ns();
        }
        return "shown " + std::to_string(pressed) + " " + std::to_string(mapped) + " " + std::to_string(drawn) + " " +
               std::to_string(settled);
    }

    Display* dpy_;
    Window root_;
    int damage_event_ = 0;
    Atom pid_atom_ = None;
    long pid_ = -1;
    std::map<Window, Info> windows_;
    Window last_map_ = 0;
    Window last_damage_ = 0;
};

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "window_watch: cannot open the display\n";
        return 1;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::cerr << "window_watch: the X server has no XTEST extension\n";
        return 1;
    }
    Watcher watcher(display);
    for (std::string line; std::getline(std::cin, line);) {
        std::stringstream words(line);
        std::string command;
        words >> command;
        std::string answer;
        if (command == "track") {
            long pid = 0;
            words >> pid;
            watcher.track(pid);
            answer = "tracking";
        } else if (command == "press") {
            std::string chord;
            long long ms = 2000;
            words >> chord >> ms;
            answer = watcher.press(chord, ms);
        } else if (command == "wait-map") {
            long long ms = 10000;
            words >> ms;
            answer = watcher.wait_map(ms);
        } else if (command == "wait-unmap") {
            long long ms = 2000;
            words >> ms;
            answer = watcher.wait_unmap(ms);
        } else if (command == "mapped") {
            answer = "mapped " + std::to_string(watcher.count_mapped());
        } else {
            answer = "error unknown command";
        }
        std::cout << answer << std::endl;
    }
    XCloseDisplay(display);
    return 0;
}
