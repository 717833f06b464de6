#include "core/paths/app_data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace quillomore::paths {
namespace fs = std::filesystem;

Result<fs::path, std::string> home_dir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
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
    if (create_ec || !fs::is_directory(dir, ec)) {
        const std::string why = create_ec ? create_ec.message() : std::make_error_code(std::errc::file_exists).message();
        return err("Unable to create app directory: " + why);
    }

    const fs::path db = dir / "quillomore.db";
    const fs::path legacy_db = dir / "vospel.db";
    if (!fs::exists(fs::status(db, ec)) && fs::exists(fs::status(legacy_db, ec))) {
        std::error_code ignored;
        fs::rename(legacy_db, db, ignored);
    }
    return dir;
}

}  // namespace quillomore::paths
