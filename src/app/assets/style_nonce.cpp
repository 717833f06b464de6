/*
 * Makes the random style nonce with libsodium and writes it into page text in place of the
 * placeholder.
 */
#include "app/assets/style_nonce.hpp"

#include <sodium.h>

#include <array>

namespace quillomore::assets {

Result<std::string> fresh_style_nonce() {
    // libsodium must be initialised before randombytes_buf; only a negative result means failure,
    // and repeated calls are allowed.
    if (sodium_init() < 0) return err("the random number generator could not be started");
    std::array<unsigned char, 16> random{};
    randombytes_buf(random.data(), random.size());
    std::array<char, sodium_base64_ENCODED_LEN(16, sodium_base64_VARIANT_ORIGINAL)> text{};
    sodium_bin2base64(text.data(), text.size(), random.data(), random.size(), sodium_base64_VARIANT_ORIGINAL);
    return std::string(text.data());
}

std::string with_style_nonce(std::string page, std::string_view nonce) {
    std::size_t at = 0;
    while ((at = page.find(k_style_nonce_placeholder, at)) != std::string::npos) {
        page.replace(at, k_style_nonce_placeholder.size(), nonce);
        // The search resumes after the inserted nonce, so the inserted text is never scanned
        // again.
        at += nonce.size();
    }
    return page;
}

}  // namespace quillomore::assets
