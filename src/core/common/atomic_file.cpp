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
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
    std::string name = ".";
    name += target.filename().string();
    name += suffix;
    return name;
}

}  // namespace

void set_write_fault_hook_for_tests(WriteFaultHook hook) { g_fault_hook = hook; }

Status replace_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    const std::filesystem::path temp = target.parent_path() / temp_name_for(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return err(system_text(errno));

    auto fail = [&](int error) -> Status {
        ::close(fd);
        ::unlink(temp.c_str());
        return err(system_text(error));
    };

    std::size_t written = 0;
    while (written < bytes.size()) {
        if (WriteFaultHook hook = g_fault_hook.load(); hook != nullptr && !hook(written)) return fail(ENOSPC);
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // The mode argument of open is masked by the umask; the caller's mode is what it asked for.
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return err(system_text(error));
    }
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
