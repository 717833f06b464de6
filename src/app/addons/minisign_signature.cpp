/*
 * Checks minisign signatures with libsodium. Key and signature files are split into lines, their
 * Base64 payloads are decoded, and fixed offsets in the decoded bytes give the algorithm tag, the
 * key id and the key or signature. verify_minisign_signature refuses malformed input, an unknown
 * tag or a key id mismatch before any cryptography runs. It then verifies the file signature and
 * finally the global signature over the signature bytes and the trusted comment. Each function
 * here that calls libsodium first goes through ensure_sodium.
 */
#include "app/addons/minisign_signature.hpp"

#include "core/common/log_line.hpp"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace quillomore::app {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
    // call_once makes sodium_init run a single time, even when several threads call in at once.
    static std::once_flag once;
    std::call_once(once, [] {
        // Fails only when no randomness source exists; verification needs none, so go on.
        if (sodium_init() < 0) log_line("updater", "libsodium could not initialise its random source");
    });
}

// Splits on '\n', strips a trailing '\r' from each line and drops empty lines at the end, so
// "a\r\nb\n\n" gives {"a", "b"}. An empty line in the middle stays and changes the line count that
// the callers check.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    ensure_sodium();
    // sodium_base64_ENCODED_LEN counts the terminating NUL; the resize to strlen removes that NUL.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

Result<std::string> base64_decode(std::string_view text) {
    ensure_sodium();
    // Each 4 Base64 characters give at most 3 bytes, so 8 characters get a 9-byte buffer for at
    // most 6 decoded bytes, plus 3 bytes of slack.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Requiring end to reach the end of the text rejects input that has extra characters after the
    // Base64 where decoding stopped.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return err("not valid Base64");
    }
    out.resize(length);
    return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
    const auto lines = lines_of(file_text);
    // A public-key file is exactly two lines: the untrusted comment, then the Base64 key.
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        return err("the update key is not a minisign public key");
    }
    auto raw = base64_decode(lines[1]);
    // The decoded key is 42 bytes: the two-byte "Ed" tag, the 8-byte key id at offset 2 and the
    // 32-byte Ed25519 key at offset 10, matching the copies below.
    if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) {
        return err("the update key is not a minisign public key");
    }
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

Result<MinisignPublicKey> decode_minisign_public_key(std::string_view base64_of_file) {
    auto file = base64_decode(base64_of_file);
    if (!file) return err("the update key is not Base64 text");
    return parse_minisign_public_key(*file);
}

Status verify_minisign_signature(const MinisignPublicKey& key, std::string_view signature_file_text,
                                 std::string_view data) {
    ensure_sodium();
    const auto lines = lines_of(signature_file_text);
    // A signature file is exactly four lines: untrusted comment, signature, trusted comment,
    // global signature.
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
        return err("the update signature is not a minisign signature");
    }
    auto sig = base64_decode(lines[1]);
    auto global = base64_decode(lines[3]);
    // The signature line decodes to 74 bytes: a two-byte algorithm tag, an 8-byte key id and a
    // 64-byte signature at offset 10. The global signature is a bare crypto_sign_BYTES signature.
    if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
        return err("the update signature is not a minisign signature");
    }
    const std::string algorithm = sig->substr(0, 2);
    if (algorithm != "ED" && algorithm != "Ed") return err("the update signature uses an unknown algorithm");
    // The key id is compared before any signature work, so a file signed with another key gets its
    // own message.
    if (std::memcmp(sig->data() + 2, key.key_id.data(), key.key_id.size()) != 0) {
        return err("the update was signed with another key than the application's");
    }
    const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);

    int verified;
    // "ED" and "Ed" differ only in the signed message: the 64-byte BLAKE2b digest of the data, or
    // the data itself.
    if (algorithm == "ED") {
        // The prehashed form signs the file's BLAKE2b-512 digest with plain Ed25519.
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                           nullptr, 0);
        verified = crypto_sign_verify_detached(signature, digest, sizeof digest, key.key.data());
    } else {
        verified = crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()),
                                               data.size(), key.key.data());
    }
    if (verified != 0) return err("the update's signature does not match the downloaded file");

    // The trusted comment is bound to the signature by a second signature over both.
    std::string signed_comment(sig->data() + 10, crypto_sign_BYTES);
    // Appends the trusted comment, without its 17-character "trusted comment: " prefix, to the 64
    // signature bytes; together they form the message the global signature covers.
    signed_comment += lines[2].substr(kTrustedPrefix.size());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                    signed_comment.size(), key.key.data()) != 0) {
        return err("the update signature's trusted comment does not verify");
    }
    return {};
}

}  // namespace quillomore::app
