// quillomore-embed-assets: turns a folder of built page files into the C++ source of the
// embedded asset table. Usage: quillomore-embed-assets <page-folder> <output.cpp>
// Each file is stored brotli-compressed; each HTML page gets the policy sources of the scripts
// it loads. Any fault in the folder stops the build with one line naming it.

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "asset_encoding.hpp"
#include "asset_table_source.hpp"
#include "page_folder.hpp"
#include "page_scripts.hpp"

using namespace quillomore;
using namespace quillomore::embed;

namespace {

int fail(const std::string& message) {
    std::cerr << "quillomore-embed-assets: " << message << '\n';
    return 1;
}

bool is_html(const std::string& path) { return path.ends_with(".html") || path.ends_with(".htm"); }

Result<std::vector<PageScripts>> page_scripts(const std::vector<PageFile>& files) {
    std::vector<PageScripts> pages;
    for (const PageFile& page : files) {
        if (!is_html(page.path)) continue;
        auto scripts = scripts_of_page(page.bytes, page.path);
        if (!scripts) return err(page.path + ": " + scripts.error());
        PageScripts record{page.path, {}};
        for (const std::string& script : *scripts) {
            const auto file = std::find_if(files.begin(), files.end(), [&](const PageFile& f) { return f.path == script; });
            if (file == files.end()) return err(page.path + ": loads " + script + ", which the page folder does not hold");
            std::string hash = sha256_policy_source(file->bytes);
            if (std::find(record.hashes.begin(), record.hashes.end(), hash) == record.hashes.end()) {
                record.hashes.push_back(std::move(hash));
            }
        }
        pages.push_back(std::move(record));
    }
    return pages;
}

// Written beside the output and renamed over it, so a failed run never leaves half a table.
Status write_whole_file(const std::filesystem::path& output, const std::string& text) {
    const std::filesystem::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) return err("cannot write " + partial.string());
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) return err("cannot replace " + output.string() + ": " + error.message());
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: quillomore-embed-assets <page-folder> <output.cpp>");
    if (sodium_init() < 0) return fail("libsodium could not be initialised");

    auto files = read_page_folder(argv[1]);
    if (!files) return fail(files.error());
    auto pages = page_scripts(*files);
    if (!pages) return fail(pages.error());

    std::vector<EncodedFile> encoded;
    for (const PageFile& file : *files) {
        auto compressed = brotli_compress(file.bytes);
        if (!compressed) return fail(file.path + ": " + compressed.error());
        encoded.push_back({file.path, std::move(compressed).value(), file.bytes.size()});
    }

    const Status written = write_whole_file(argv[2], asset_table_source(encoded, *pages));
    if (!written) return fail(written.error());
    return 0;
}
