/*
 * Writes a file by creating a uniquely named hidden temporary beside the target, writing and
 * syncing it, then renaming it over the target; it also reads whole files with POSIX calls. Each
 * failure after the temporary is created removes it and returns the strerror text. A test hook,
 * stored atomically, can fail the write at a chosen offset. is_temporary_name_for recognises names
 * of the form temp_name_for produces.
 */
#include "core/common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace quillomore {
namespace {

std::atomic<WriteFaultHook> g_fault_hook{nullptr};

std::string system_text(int error) { return std::strerror(error); }

std::string temp_name_for(const std::filesystem::path& target) {
    // The generator is per thread and seeded once, so concurrent writers draw independent
    // suffixes. O_EXCL still fails if a name collides.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[24];
    // The suffix is a dot, 16 lowercase hex digits and ".tmp"; for example, target notes.json gets
    // a temporary named .notes.json.<16 hex>.tmp.
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
    std::string name = ".";
    name += target.filename().string();
    name += suffix;
    return name;
}

}  // namespace

bool is_temporary_name_for(std::string_view name, std::string_view target_name) {
    constexpr std::size_t kHexDigits = 16;
    constexpr std::string_view kSuffix = ".tmp";
    // The length must be exactly 1 + name + 1 + 16 + 4, for example 30 for an 8-byte name. This
    // also guarantees that rest is long enough for the dot and suffix checks below.
    if (name.size() != 1 + target_name.size() + 1 + kHexDigits + kSuffix.size()) return false;
    if (name[0] != '.' || name.substr(1, target_name.size()) != target_name) return false;
    std::string_view rest = name.substr(1 + target_name.size());
    if (rest[0] != '.' || !rest.ends_with(kSuffix)) return false;
    for (char c : rest.substr(1, kHexDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void set_write_fault_hook_for_tests(WriteFaultHook hook) { g_fault_hook = hook; }

Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    const std::filesystem::path temp = target.parent_path() / temp_name_for(target);
    // O_EXCL makes creation fail rather than reuse an existing file of the same name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return err(system_text(errno));

    auto fail = [&](int error) -> Status {
        ::close(fd);
        ::unlink(temp.c_str());
        return err(system_text(error));
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        // The hook is called before each write with the bytes written so far; a false return fails
        // the write as if the disk were full.
        if (WriteFaultHook hook = g_fault_hook.load(); hook != nullptr && !hook(written)) return fail(ENOSPC);
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // An interrupted write is retried, and a partial write advances written and loops.
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // The mode argument of open is masked by the umask; the caller's mode is what it asked for.
    if (::fchmod(fd, mode) != 0) return fail(errno);
    // The data is synced before the rename, so the target never names a file whose bytes are not
    // yet on disk.
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return err(system_text(error));
    }
    // rename replaces the target in one step, so readers see either the old content or the new
    // content.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return err(system_text(error));
    }
    // Make the rename itself durable.
    if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return err(system_text(errno));
    std::string out;
    char buf[8192];
    for (;;) {
        // Reads in 8 KiB chunks until read returns 0. EINTR is retried; any other error closes the
        // descriptor and returns its text.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return err(system_text(error));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace quillomore
