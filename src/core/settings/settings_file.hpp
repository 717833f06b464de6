#pragma once
// settings.json in the data folder: read whole on every use, rewritten whole on every save.

#include <mutex>

#include "core/common/result.hpp"
#include "core/settings/app_settings.hpp"

namespace quillomore {

// Every read-modify-write of settings.json holds this lock from its read to its write, so two
// writers (a setter on the UI thread, the watcher's reader writing back) never drop each
// other's change. read_settings and write_settings take it themselves; a thread may take it
// again while it holds it. Keyring calls may run under it, never the other way round.
[[nodiscard]] std::unique_lock<std::recursive_mutex> hold_settings_lock();

// Never fails: a missing data folder, a missing, unreadable or unparsable file gives the
// defaults record and leaves the file untouched. A readable file is normalised; when that
// changed the shortcut, the background transparency, the snooze length or switched
// accountability mode off, the file is rewritten. A legacy AI key found in the file is moved
// into the keyring (unless the keyring is degraded) and then dropped from the file.
AppSettings read_settings();

// Writes a normalised copy of `settings` (the caller's record is not changed) by atomic
// replacement, so a failed write leaves the old file whole, and leaves the file with mode
// 0600. A file there that does not read is first kept as settings.json.bad. Errors: the data folder's own text, "Failed to serialize settings: ...",
// "Failed to persist settings: ..." or "Failed to lock settings file permissions: ...".
Status write_settings(const AppSettings& settings);

}  // namespace quillomore
