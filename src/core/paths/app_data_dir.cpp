/*
 * Finds the home folder, from HOME or else the password database, and the data folder below it.
 * Before creating that folder it renames the legacy folder into place, and after creating it
 * renames the legacy database, each only when the new name does not exist yet. Start-up also
 * sweeps the folder for leftover temporary files of the data files.
 */
#include "core/paths/app_data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/common/atomic_file.hpp"
#include "core/common/log_line.hpp"

namespace quillomore::paths {
namespace fs = std::filesystem;

Result<fs::path, std::string> home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
    // sysconf answers -1 when the system sets no limit, and the buffer then falls back to 16384
    // bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A zero return with found still null means the uid has no entry; an empty pw_dir counts as no
    // answer too.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir &&
        *found->pw_dir != '\0') {
        return fs::path(found->pw_dir);
    }
    return err("Unable to resolve home directory");
}

Result<fs::path, std::string> app_data_dir() {
    auto home = home_dir();
    if (!home) return err(std::move(home).error());
    const fs::path dir = *home / ".quillomore";
    const fs::path legacy = *home / ".vospel";

    std::error_code ec;
    // The status calls take an error_code, so a missing path reads as not existing instead of
    // throwing. A failed rename is only printed, and create_directories then makes an empty new
    // folder beside the old one.
    if (!fs::exists(fs::status(dir, ec)) && fs::exists(fs::status(legacy, ec))) {
        std::error_code rename_ec;
        fs::rename(legacy, dir, rename_ec);
        if (rename_ec) {
            std::fprintf(stderr, "Quillomore: could not migrate ~/.vospel to ~/.quillomore: %s\n",
                         rename_ec.message().c_str());
        }
    }

    std::error_code create_ec;
    fs::create_directories(dir, create_ec);
    // create_directories reports no error when the path already exists even as a plain file, so
    // is_directory catches that case and reports it as file_exists.
    if (create_ec || !fs::is_directory(dir, ec)) {
        const std::string why = create_ec ? create_ec.message() : std::make_error_code(std::errc::file_exists).message();
        return err("Unable to create app directory: " + why);
    }

    const fs::path db = dir / "quillomore.db";
    const fs::path legacy_db = dir / "vospel.db";
    // A failed database rename is ignored; a later call tries again as long as vospel.db remains
    // and quillomore.db is absent.
    if (!fs::exists(fs::status(db, ec)) && fs::exists(fs::status(legacy_db, ec))) {
        std::error_code ignored;
        fs::rename(legacy_db, db, ignored);
    }
    return dir;
}

void remove_leftover_temporary_files(const fs::path& dir) {
    static constexpr std::string_view kDataFiles[] = {"settings.json", "snooze_counts.json", "settings.json.bad",
                                                      "snooze_counts.json.bad"};
    std::error_code ec;
    // Iteration stops at the first error, so a folder that cannot be opened or read is left as it
    // is without a message.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool ours = false;
        for (std::string_view file : kDataFiles) ours = ours || is_temporary_name_for(name, file);
        if (!ours || !it->is_regular_file(ec)) continue;
        std::error_code removed;
        // remove answers false without an error when the file is already gone; only a real error
        // is logged.
        if (!fs::remove(it->path(), removed) && removed) {
            log_line("could not remove the leftover " + name + ": " + removed.message());
        }
    }
}

}  // namespace quillomore::paths
