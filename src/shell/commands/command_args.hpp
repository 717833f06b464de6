#pragma once
// Reads a command's arguments by key from the top level of its argument object, with the one
// error text of the bridge: "invalid args `KEY` for command `NAME`: REASON". A missing required
// key gives the reason "command NAME missing required key KEY"; a value of the wrong type the
// strict JSON reader's description.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::shell {

class CommandArgs {
public:
    // `args` is whatever the call carried; anything but an object holds no keys.
    CommandArgs(std::string_view command, const json::WireJson& args) : command_(command), args_(args) {}

    Result<std::string> text(std::string_view key) const;
    Result<std::int64_t> integer(std::string_view key) const;
    Result<double> number(std::string_view key) const;
    Result<bool> boolean(std::string_view key) const;
    // Never missing: an absent key or null gives nothing.
    Result<std::optional<std::string>> optional_text(std::string_view key) const;

    // A named type read by `reader` (object or array form), its field errors as the reason.
    template <class Reader>
    auto record(std::string_view key, Reader&& reader) const
        -> Result<std::decay_t<decltype(std::forward<Reader>(reader)(std::declval<const json::WireJson&>()).value())>> {
        const json::WireJson* value = member(key);
        if (!value) return err(missing(key));
        auto read = std::forward<Reader>(reader)(*value);
        if (!read) return err(invalid(key, read.error()));
        return std::move(read).value();
    }

    // The value under `key` (a key given twice: the last one), or nullptr.
    const json::WireJson* member(std::string_view key) const;

private:
    std::string missing(std::string_view key) const;
    std::string invalid(std::string_view key, std::string_view reason) const;

    std::string_view command_;
    const json::WireJson& args_;
};

}  // namespace quillomore::shell
