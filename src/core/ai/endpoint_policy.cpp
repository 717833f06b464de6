/*
 * Decides whether a provider URL may receive the key. check_endpoint parses the URL with libcurl's
 * URL API, reads its scheme and host, and asks is_loopback_host whether the host is this machine.
 * The result is either an Endpoint or a refusal: one of the two fixed texts, or the library's own
 * error when net::curl_library() reports one.
 */
#include "core/ai/endpoint_policy.hpp"

#include <arpa/inet.h>

#include <memory>

#include "core/common/unicode_text.hpp"
#include "core/net/curl_library.hpp"

namespace quillomore::ai {
namespace {

struct UrlDeleter {
    const net::CurlLibrary* curl;
    void operator()(CURLU* u) const { curl->url_cleanup(u); }
};
struct CurlText {
    const net::CurlLibrary* curl;
    char* text = nullptr;
    ~CurlText() { curl->free(text); }
};

}  // namespace

bool is_loopback_host(std::string_view host) {
    std::string h = text::to_lower(host);
    // One trailing dot is dropped, so "LOCALHOST." still matches.
    if (!h.empty() && h.back() == '.') h.pop_back();
    if (h == "localhost") return true;
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

EndpointCheck check_endpoint(std::string_view url) {
    EndpointCheck check;
    const auto& library = net::curl_library();
    if (!library) {
        check.refusal = library.error();
        return check;
    }
    const net::CurlLibrary& curl = **library;
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl.url(), UrlDeleter{&curl});
    const std::string owned(url);
    CurlText scheme{&curl}, host{&curl};
    if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK ||
        curl.url_get(parsed.get(), CURLUPART_SCHEME, &scheme.text, 0) != CURLUE_OK ||
        curl.url_get(parsed.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK) {
        check.refusal = std::string(kInvalidEndpoint);
        return check;
    }
    const std::string s = text::to_lower(scheme.text);
    Endpoint endpoint{s == "https", is_loopback_host(host.text)};
    if (s != "https" && s != "http") {
        check.refusal = std::string(kInvalidEndpoint);
    } else if (!endpoint.https && !endpoint.loopback) {
        check.refusal = std::string(kInsecureEndpoint);
    } else {
        check.endpoint = endpoint;
    }
    return check;
}

}  // namespace quillomore::ai
