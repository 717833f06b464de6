/*
 * Reads every regular file under a page folder into memory and names each by its request path. It
 * then sorts the files so the generated table does not depend on directory listing order, and
 * requires an /index.html entry.
 */
#include "page_folder.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace quillomore::embed {
namespace {

Result<std::string> read_file(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) return err("cannot read " + file.string());
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A short read, such as a file that shrank after its size was taken, is an error rather than
    // an entry padded with zero bytes.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return err("cannot read " + file.string());
    return bytes;
}

}  // namespace

Result<std::vector<PageFile>> read_page_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return err("no page folder at " + folder.string());

    std::vector<PageFile> files;
    std::filesystem::recursive_directory_iterator it(folder, error), end;
    // increment(error) reports listing failures through `error` instead of throwing; the loop
    // stops and the check after it reports them.
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        auto bytes = read_file(it->path());
        if (!bytes) return err(std::move(bytes).error());
        std::string path = "/";
        path += it->path().lexically_relative(folder).generic_string();
        files.push_back({std::move(path), std::move(bytes).value()});
    }
    if (error) return err("cannot list " + folder.string() + ": " + error.message());

    std::sort(files.begin(), files.end(), [](const PageFile& a, const PageFile& b) { return a.path < b.path; });
    const bool has_page = std::any_of(files.begin(), files.end(), [](const PageFile& f) { return f.path == "/index.html"; });
    if (!has_page) return err(folder.string() + " holds no index.html");
    return files;
}

}  // namespace quillomore::embed
