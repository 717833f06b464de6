/*
 * Finds keys at the top level of a command's argument object and wraps reader failures in the
 * bridge's single error text. Each typed getter goes through `record` with a strict reader: an
 * absent key gives the "missing" error, and a value the reader rejects gives the "invalid" error
 * with the reader's reason. `optional_text` passes the possibly null member straight to its
 * reader, so an absent key is not an error there.
 */
#include "shell/commands/command_args.hpp"

namespace quillomore::shell {

const json::WireJson* CommandArgs::member(std::string_view key) const {
    // Arrays, null and scalars hold no keys, so every required read from them reports the key as
    // missing.
    if (!args_.is_object()) return nullptr;
    const json::WireJson* found = nullptr;
    // The scan does not stop at the first match, so a key given twice resolves to its last value:
    // {"id":"a","id":"b"} gives "b".
    for (const auto& [name, value] : args_.items()) {
        if (name == key) found = &value;
    }
    return found;
}

std::string CommandArgs::invalid(std::string_view key, std::string_view reason) const {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + std::string(reason);
}

std::string CommandArgs::missing(std::string_view key) const {
    // For key "id" of "complete_task" this gives: invalid args `id` for command `complete_task`:
    // command complete_task missing required key id.
    return invalid(key, "command " + std::string(command_) + " missing required key " + std::string(key));
}

Result<std::string> CommandArgs::text(std::string_view key) const {
    return record(key, [](const json::WireJson& v) { return json::read_string(v); });
}

Result<std::int64_t> CommandArgs::integer(std::string_view key) const {
    return record(key, [](const json::WireJson& v) { return json::read_i64(v); });
}

Result<double> CommandArgs::number(std::string_view key) const {
    return record(key, [](const json::WireJson& v) { return json::read_f64(v); });
}

Result<bool> CommandArgs::boolean(std::string_view key) const {
    return record(key, [](const json::WireJson& v) { return json::read_bool(v); });
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
    // `member` may return nullptr here, and the reader then treats the key as absent rather than
    // as an error.
    Result<std::optional<std::string>> read = json::read_optional_string(member(key));
    if (!read) return err(invalid(key, read.error()));
    return std::move(read).value();
}

}  // namespace quillomore::shell
