/*
 * Lets the page tests build their inputs without the code they check. ScopedFolder owns a fresh
 * temporary directory for its lifetime. InMemoryTable keeps every path, hash and compressed stream
 * in its own containers, and the records it collects point into that storage. Call table() only
 * after the last add, and keep the InMemoryTable alive while the table is in use.
 */
#pragma once
// Small fixtures for the embedded-page tests: a throw-away folder, file reading and writing,
// the script-hash policy source computed with OpenSSL (independently of the code under test),
// and an asset table built in memory from given files.

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/assets/asset_table.hpp"

namespace quillomore::testing {

class ScopedFolder {
public:
    // mkdtemp creates the directory and rewrites the trailing XXXXXX in place with a unique name.
    // The tests cannot go on without it, so a failure aborts.
    ScopedFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillomore-page-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScopedFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    // Missing parent folders are created first, and the file is truncated and written in binary so
    // the bytes land unchanged.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string openssl_sha256_source(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &digest_size, EVP_sha256(), nullptr);
    unsigned char text[64] = {};
    // EVP_EncodeBlock writes padded base64 and returns its length. A 32-byte SHA-256 digest gives
    // 44 characters, which fits in the 64-byte buffer.
    const int text_size = EVP_EncodeBlock(text, digest, static_cast<int>(digest_size));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(text_size)) + "'";
}

// Holds the compressed bytes and the records an AssetTable points into.
class InMemoryTable {
public:
    void add(std::string path, const std::string& bytes) {
        // size starts at the worst-case bound, the encoder lowers it to the bytes it wrote, and
        // resize trims the buffer to that length.
        std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
        std::vector<std::uint8_t> compressed(size);
        BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                              reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, compressed.data());
        compressed.resize(size);
        add_raw(std::move(path), std::move(compressed), bytes.size());
    }
    void add_raw(std::string path, std::vector<std::uint8_t> compressed, std::size_t decompressed_size) {
        // Deques keep references to earlier elements valid while more elements are added, so the
        // views held by earlier records stay good.
        const std::string& kept_path = texts_.emplace_back(std::move(path));
        const std::vector<std::uint8_t>& kept = streams_.emplace_back(std::move(compressed));
        assets_.push_back({kept_path, kept, decompressed_size});
    }
    void add_scripts(std::string page_path, std::vector<std::string> hashes) {
        const std::string& kept_page = texts_.emplace_back(std::move(page_path));
        std::vector<std::string_view>& views = hash_views_.emplace_back();
        // Each hash is moved into texts_ first, so every view points at storage this object owns.
        for (std::string& hash : hashes) views.push_back(texts_.emplace_back(std::move(hash)));
        // The record is built after the loop because growing views would move the elements the
        // record refers to.
        records_.push_back({kept_page, views});
    }
    // The table views assets_ and records_, and a later add can reallocate those vectors.
    assets::AssetTable table() const { return {assets_, records_}; }

private:
    std::deque<std::string> texts_;
    std::deque<std::vector<std::uint8_t>> streams_;
    std::deque<std::vector<std::string_view>> hash_views_;
    std::vector<assets::EmbeddedAsset> assets_;
    std::vector<assets::ScriptHashRecord> records_;
};

}  // namespace quillomore::testing
