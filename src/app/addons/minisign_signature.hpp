#pragma once
// Checking a file's minisign signature with libsodium: the key id must match, the Ed25519
// signature must verify over the file (over its BLAKE2b-512 digest for the prehashed "ED"
// form), and the global signature must verify over the signature and its trusted comment.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::app {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// The text of a minisign public-key file: an "untrusted comment:" line and the key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);
// The same file given as Base64 text, the form the build setting takes.
Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_of_file);

// Ok when `signature_file_text` (a .minisig file) signs `data` with `key`; otherwise the reason.
Status verify_minisign_signature(const MinisignPublicKey& key, std::string_view signature_file_text,
                                 std::string_view data);

// Base64 (standard alphabet, padded) of arbitrary bytes, and back; used for the manifest's
// signature field too.
std::string base64_encode(std::string_view bytes);
Result<std::string> base64_decode(std::string_view text);

}  // namespace quillomore::app
