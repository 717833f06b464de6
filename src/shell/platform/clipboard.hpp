#pragma once
// The system clipboard, plain UTF-8 text only. Called on the UI thread.

#include <optional>
#include <string>
#include <string_view>

namespace quillomore::shell {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; nothing when there is no clipboard or it holds no text. An empty
    // text is answered as the empty text.
    virtual std::optional<std::string> read_text() = 0;
    // Replaces the clipboard's content with `text`; false when there is no clipboard.
    virtual bool write_text(std::string_view text) = 0;
};

}  // namespace quillomore::shell
