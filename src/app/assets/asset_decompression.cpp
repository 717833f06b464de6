/*
 * Turns one embedded entry back into its original bytes by decoding its single brotli stream into
 * a buffer of the recorded size, and rejects the entry when decoding fails or yields another
 * length.
 */
#include "app/assets/asset_decompression.hpp"

#include <brotli/decode.h>

namespace quillomore::assets {

Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
    // The buffer is sized from the recorded length up front, so a stream that would decode to more
    // than that fails the first check instead of growing it.
    std::string bytes(asset.decompressed_size, '\0');
    std::size_t decoded_size = bytes.size();
    const BrotliDecoderResult decoded = BrotliDecoderDecompress(
        asset.compressed.size(), asset.compressed.data(), &decoded_size, reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (decoded != BROTLI_DECODER_RESULT_SUCCESS) {
        return err("embedded file " + std::string(asset.path) + " is not a whole brotli stream of " +
                   std::to_string(asset.decompressed_size) + " bytes");
    }
    // A stream that ends early passes the first check with fewer bytes, e.g. 900 of 1000; this
    // catches it.
    if (decoded_size != asset.decompressed_size) {
        return err("embedded file " + std::string(asset.path) + " holds " + std::to_string(decoded_size) +
                   " bytes instead of " + std::to_string(asset.decompressed_size));
    }
    return bytes;
}

}  // namespace quillomore::assets
