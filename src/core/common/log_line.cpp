/*
 * Builds each line in full, then hands it to stderr with one fwrite followed by a flush, so area,
 * separator, text and newline go out together.
 */
#include "core/common/log_line.hpp"

#include <cstdio>
#include <string>

namespace quillomore {
namespace {

void write_whole_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void log_line(std::string_view message) { log_line("Quillomore", message); }

void log_line(std::string_view area, std::string_view text) {
    std::string line;
    line.reserve(area.size() + text.size() + 3);
    line.append(area).append(": ").append(text).push_back('\n');
    write_whole_line(line);
}

}  // namespace quillomore
