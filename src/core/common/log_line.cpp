#include "core/common/log_line.hpp"

#include <cstdio>
#include <string>

namespace quillomore {

void log_line(std::string_view message) {
    // Built first and written at once, so lines from two threads never interleave.
    std::string line = "Quillomore: ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace quillomore
