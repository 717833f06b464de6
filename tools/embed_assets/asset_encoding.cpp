/*
 * Encodes page files for embedding: brotli_compress produces the stored stream, and
 * sha256_policy_source produces the quoted hash source that a page's security policy lists for a
 * script.
 */
#include "asset_encoding.hpp"

#include <brotli/encode.h>
#include <sodium.h>

#include <array>

namespace quillomore::embed {

Result<std::string> brotli_compress(std::string_view bytes) {
    // BrotliEncoderMaxCompressedSize returns 0 when no output bound exists for an input this
    // large, so that case fails before anything is allocated.
    std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    if (size == 0) return err("a file of " + std::to_string(bytes.size()) + " bytes is too large to compress");
    std::string compressed(size, '\0');
    // `size` goes in as the buffer's capacity and comes back as the stream's actual length, which
    // the resize below trims to.
    const BROTLI_BOOL done = BrotliEncoderCompress(
        BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, reinterpret_cast<std::uint8_t*>(compressed.data()));
    if (done != BROTLI_TRUE) return err("brotli could not compress a file of " + std::to_string(bytes.size()) + " bytes");
    compressed.resize(size);
    return compressed;
}

std::string sha256_policy_source(std::string_view bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> text{};
    sodium_bin2base64(text.data(), text.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(text.data()) + "'";
}

}  // namespace quillomore::embed
