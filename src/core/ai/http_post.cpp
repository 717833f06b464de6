/*
 * Sends one POST with libcurl and collects the final reply. http_post sets up a fresh easy handle,
 * points the header and body callbacks at a shared Exchange, and runs the transfer. on_header
 * reads status lines, Location headers and header-ending blank lines to learn which response is
 * final. on_body keeps only that response's bytes and stops the transfer at kBodyCap. Afterwards a
 * status is reported only if the final headers arrived, and curl's error codes are turned into
 * plain words by describe_failure and os_error_words.
 */
#include "core/ai/http_post.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/net/curl_library.hpp"
#include "quillomore/version.hpp"

namespace quillomore::ai {
namespace {

struct ListDeleter {
    const net::CurlLibrary* curl;
    void operator()(curl_slist* l) const { curl->slist_free_all(l); }
};

// Shared by both callbacks through HEADERDATA and WRITEDATA; it lives on http_post's stack for the
// whole transfer.
struct Exchange {
    const net::CurlLibrary* curl = nullptr;
    CURL* handle = nullptr;
    std::string body;
    bool capped = false;              // the cap was reached and the transfer stopped on purpose
    bool final_headers_done = false;  // the headers of the response that will not be followed
    bool following = false;           // the response being read is a redirect that will be followed
    bool follow_redirects = true;
};

// libcurl calls this once per header line of every response, interim and redirect responses
// included; returning n tells it the line was taken.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    // A new status line starts a new response, so the redirect flag left from the previous one is
    // cleared.
    if (line.rfind("HTTP/", 0) == 0) {
        ex->following = false;
    } else if (line.size() >= 9 && (line[0] == 'L' || line[0] == 'l')) {
        std::string name(line.substr(0, 9));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "location:") {
            long code = 0;
            ex->curl->easy_getinfo(ex->handle, CURLINFO_RESPONSE_CODE, &code);
            // Only a 3xx with a Location is followed; for example, a 302 with Location marks this
            // response as a hop whose body must be dropped.
            if (code >= 300 && code < 400 && ex->follow_redirects) ex->following = true;
        }
    } else if (line == "\r\n" || line == "\n") {
        long code = 0;
        ex->curl->easy_getinfo(ex->handle, CURLINFO_RESPONSE_CODE, &code);
        // Interim replies (code below 200) and followed redirects are not final; a 200 that comes
        // after a 302 is.
        if (code >= 200 && !ex->following) ex->final_headers_done = true;
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (!ex->final_headers_done) return n;  // a redirect's own body
    // room cannot underflow because the body never grows past kBodyCap. At 524000 bytes, a
    // 1000-byte chunk leaves room 288, so 288 bytes are kept and the transfer stops.
    const std::size_t room = kBodyCap - ex->body.size();
    ex->body.append(data, n < room ? n : room);
    if (n >= room) {
        // Everything past the cap would be dropped anyway; stop reading instead of draining it.
        ex->capped = true;
        // This makes easy_perform end with CURLE_WRITE_ERROR, which http_post ignores when capped
        // is set.
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// Known errno values get fixed words. Others keep the fallback text with strerror appended in
// parentheses, and an errno of 0 leaves the fallback bare.
std::string os_error_words(long os_errno, std::string_view otherwise) {
    switch (os_errno) {
        case ECONNREFUSED: return "connection refused";
        case ECONNRESET: return "connection reset by peer";
        case EPIPE: return "broken pipe";
        case ENETUNREACH:
        case EHOSTUNREACH: return "no route to host";
        case ETIMEDOUT: return "connection timed out";
        default: break;
    }
    std::string out(otherwise);
    if (os_errno != 0) out += std::string(" (") + std::strerror(static_cast<int>(os_errno)) + ")";
    return out;
}

// Plain words for a failed transfer; curl's own texts avoid the words callers look for.
std::string describe_failure(const net::CurlLibrary& curl, CURLcode code, long os_errno, const char* curl_detail) {
    // curl's error buffer is preferred when it holds text; otherwise the generic string for the
    // code is used.
    const std::string detail = curl_detail[0] != '\0' ? curl_detail : curl.easy_strerror(code);
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "dns error: could not resolve the host name";
        case CURLE_OPERATION_TIMEDOUT:
            return "operation timed out";
        case CURLE_COULDNT_CONNECT:
            return os_error_words(os_errno, "could not connect to the server");
        case CURLE_SEND_ERROR:
            return os_error_words(os_errno, "connection failed while sending the request");
        case CURLE_RECV_ERROR:
            return os_error_words(os_errno, "connection failed while receiving the response");
        case CURLE_GOT_NOTHING:
            return "the server closed the connection without replying";
        case CURLE_PARTIAL_FILE:
            return "connection closed before the whole response arrived";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "tls error: the server certificate could not be verified (" + detail + ")";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return "tls error: " + detail;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Both the start URL and redirects are limited to the allowed schemes; this wording
            // covers a redirect refused by the redirect list.
            return "a redirect to an address that is not allowed was refused";
        case CURLE_TOO_MANY_REDIRECTS:
            return "too many redirects";
        default:
            return detail;
    }
}

}  // namespace

HttpOutcome http_post(const HttpRequest& request) {
    HttpOutcome outcome;
    const auto& library = net::curl_library();
    if (!library) {
        outcome.failure = library.error();
        return outcome;
    }
    const net::CurlLibrary& curl = **library;
    std::unique_ptr<CURL, net::CurlEasyCleanup> handle(curl.easy_init(), net::CurlEasyCleanup{&curl});
    if (!handle) {
        outcome.failure = "could not create an HTTP client";
        return outcome;
    }
    CURL* h = handle.get();

    curl_slist* raw_headers = nullptr;
    for (const auto& [name, value] : request.headers) {
        raw_headers = curl.slist_append(raw_headers, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip before the body.
    raw_headers = curl.slist_append(raw_headers, "Expect:");
    // Owned here so the list outlives easy_perform, which reads it during the transfer.
    std::unique_ptr<curl_slist, ListDeleter> headers(raw_headers, ListDeleter{&curl});

    Exchange ex;
    ex.curl = &curl;
    ex.handle = h;
    // Zeroed so that an empty first byte means curl left no detail.
    char error_buffer[CURL_ERROR_SIZE] = {0};

    curl.easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, request.follow_to_plain_http ? "http,https" : "https");
    curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // The bearer header stays with the host it was meant for.
    curl.easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A time_limit of 0 passes 0, which libcurl takes as no overall limit.
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty proxy string makes libcurl use no proxy, including one named in the environment.
    if (request.bypass_proxy) curl.easy_setopt(h, CURLOPT_PROXY, "");
    curl.easy_setopt(h, CURLOPT_USERAGENT, kAppUserAgent.data());
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl.easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl reads the body from this pointer without copying it, so request.body must stay
    // unchanged until easy_perform returns.
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl.easy_setopt(h, CURLOPT_HEADERDATA, &ex);
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &ex);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
    ex.follow_redirects = true;

    const CURLcode code = curl.easy_perform(h);

    long status = 0;
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A status is reported only for a final response whose code fits in 16 bits; a transport
    // failure leaves it empty.
    if (ex.final_headers_done && status > 0 && status <= 0xFFFF) outcome.status = static_cast<std::uint16_t>(status);
    // The partial body is kept even when the transfer failed.
    outcome.body = std::move(ex.body);
    // Stopping at the cap is not a failure. Any other error is described with the OS errno, so
    // CURLE_COULDNT_CONNECT with ECONNREFUSED becomes "connection refused".
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && ex.capped)) {
        long os_errno = 0;
        curl.easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
        outcome.failure = describe_failure(curl, code, os_errno, error_buffer);
    }
    return outcome;
}

}  // namespace quillomore::ai
