#include "core/settings/settings_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/common/atomic_file.hpp"
#include "core/common/unreadable_copy.hpp"
#include "core/keychain/keychain.hpp"
#include "core/paths/app_data_dir.hpp"
#include "core/settings/settings_json.hpp"

namespace quillomore {
namespace {

constexpr const char* kFileName = "settings.json";
constexpr mode_t kFileMode = 0600;

}  // namespace

std::unique_lock<std::recursive_mutex> hold_settings_lock() {
    static std::recursive_mutex lock;
    return std::unique_lock<std::recursive_mutex>(lock);
}

AppSettings read_settings() {
    // The write-backs below are read-modify-writes of their own.
    const auto hold = hold_settings_lock();
    auto dir = paths::app_data_dir();
    if (!dir) return AppSettings{};
    auto text = read_whole_file(*dir / kFileName);
    if (!text) return AppSettings{};
    auto parsed = parse_settings_document(*text);
    if (!parsed) return AppSettings{};
    AppSettings settings = std::move(parsed).value();

    if (!settings.ai_api_key.empty() && !keychain::degraded() && keychain::migrate_legacy_key(settings.ai_api_key)) {
        settings.ai_api_key.clear();
        if (auto purged = write_settings(settings); !purged) {
            std::fprintf(stderr, "Quillomore: failed to purge legacy AI key from settings.json: %s\n",
                         purged.error().c_str());
        }
    }

    if (normalize_settings(settings).any()) {
        (void)write_settings(settings);
    }
    return settings;
}

Status write_settings(const AppSettings& settings) {
    const auto hold = hold_settings_lock();
    auto dir = paths::app_data_dir();
    if (!dir) return err(std::move(dir).error());

    AppSettings normalized = settings;
    normalize_settings(normalized);

    // While the keyring fails the file is the key's only home. A key the keyring has not
    // taken (it could not even be opened) stays in the file as well, so it is never lost.
    const bool include_key = keychain::degraded() || !normalized.ai_api_key.empty();
    auto bytes = serialize_settings_document(normalized, include_key);
    if (!bytes) return err("Failed to serialize settings: " + bytes.error());

    const auto path = *dir / kFileName;
    // A file that does not read gave the defaults; writing over it would lose the user's values.
    if (auto old = read_whole_file(path); old && !parse_settings_document(*old)) {
        if (Status kept = keep_unreadable_copy(path, *old); !kept) {
            return err("Failed to persist settings: could not keep the unreadable file: " + kept.error());
        }
    }
    if (auto written = replace_file_atomically(path, *bytes, kFileMode); !written) {
        return err("Failed to persist settings: " + written.error());
    }
    // The replacement is created with this mode already; setting it again keeps the
    // guarantee independent of how the file came to be.
    if (::chmod(path.c_str(), kFileMode) != 0) {
        return err(std::string("Failed to lock settings file permissions: ") + std::strerror(errno));
    }
    return {};
}

}  // namespace quillomore
