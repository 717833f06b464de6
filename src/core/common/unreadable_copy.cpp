#include "core/common/unreadable_copy.hpp"

#include "core/common/atomic_file.hpp"
#include "core/common/log_line.hpp"

namespace quillomore {

Status keep_unreadable_copy(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path copy = file;
    copy += ".bad";
    // The file may hold a key; the copy is as private as the file itself.
    if (Status written = replace_file_atomically(copy, bytes, 0600); !written) return written;
    log_line(file.filename().string() + " could not be read; its contents were kept as " + copy.string());
    return {};
}

}  // namespace quillomore
