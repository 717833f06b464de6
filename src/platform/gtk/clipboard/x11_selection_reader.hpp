#pragma once
// Reads the text of an X11 selection over a connection of its own, waiting a bounded time and
// dispatching no toolkit event meanwhile: the UI thread stays in the one command that asked,
// and no second command can start inside it. The owner must be another process (an owner in
// this process could only answer from the very loop this reader keeps still).

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/common/result.hpp"

typedef struct _XDisplay Display;

namespace quillomore::gtk {

class X11SelectionReader {
public:
    // Opens its own connection to `display_name` (nullptr: $DISPLAY).
    static Result<std::unique_ptr<X11SelectionReader>> open(const char* display_name);
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The selection's text as UTF-8 (invalid sequences replaced); nothing when the selection
    // has no owner, holds no text, or its owner stays silent for `quiet_limit`.
    std::optional<std::string> read_text(const char* selection, std::chrono::milliseconds quiet_limit);

private:
    X11SelectionReader(Display* display, unsigned long window) : display_(display), window_(window) {}
    enum class Outcome { Text, Refused, Silent };
    Outcome convert(unsigned long selection, unsigned long target, std::chrono::milliseconds quiet_limit, std::string& text);

    Display* display_;
    unsigned long window_;
};

}  // namespace quillomore::gtk
