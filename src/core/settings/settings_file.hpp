#pragma once
// settings.json in the data folder: read whole on every use, rewritten whole on every save.

#include "core/common/result.hpp"
#include "core/settings/app_settings.hpp"

namespace quillomore {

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
