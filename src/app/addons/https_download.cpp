#include "app/addons/https_download.hpp"

#include <cctype>
#include <memory>

#include "core/net/curl_library.hpp"
#include "quillomore/version.hpp"

namespace quillomore::app {
namespace {

struct Sink {
    std::string body;
    // With the default of 0, any body that is not empty is refused.
    std::size_t max_bytes = 0;
    bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // The check runs before appending, so the body never grows past max_bytes: with a limit of 100
    // and 90 bytes held, a 20-byte chunk is refused.
    if (sink->body.size() + n > sink->max_bytes) {
        sink->too_large = true;
        // libcurl treats a returned count that differs from the one given as a write error.
        return 0;  // ends the transfer with a write error
    }
    sink->body.append(data, n);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
    // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK.
    return cancelled != nullptr && cancelled->load() ? 1 : 0;
}

}  // namespace

bool is_https_url(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
}

Result<std::string> https_download(const std::string& url, const HttpsDownloadLimits& limits,
                                   const HttpsDownloadSettings& settings) {
    if (!is_https_url(url)) return err("refused to fetch " + url + ": only https:// addresses are used");
    const auto& library = net::curl_library();
    if (!library) return err("could not start a download: " + library.error());
    const net::CurlLibrary& curl = **library;
    std::unique_ptr<CURL, net::CurlEasyCleanup> handle(curl.easy_init(), net::CurlEasyCleanup{&curl});
    if (!handle) return err("could not start a download");
    CURL* h = handle.get();

    Sink sink;
    sink.max_bytes = limits.max_bytes;
    char error_buffer[CURL_ERROR_SIZE] = {0};
    curl.easy_setopt(h, CURLOPT_URL, url.c_str());
    // A redirect to plain http then fails with CURLE_UNSUPPORTED_PROTOCOL, which the error
    // handling below names.
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) curl.easy_setopt(h, CURLOPT_CAINFO, settings.ca_file.c_str());
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // This is the limit for the whole transfer; connecting alone is limited to 30 seconds above.
    curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time_limit.count()));
    // Keeps libcurl from using signals for its timeouts, which it needs when called off the main
    // thread.
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(h, CURLOPT_USERAGENT, kAppUserAgent.data());
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
    if (settings.cancelled != nullptr) {
        curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl.easy_setopt(h, CURLOPT_XFERINFODATA, settings.cancelled);
        // Progress callbacks are switched on only when there is a flag to poll.
        curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl.easy_perform(h);
    // The size check comes first, because such a transfer also ends with a libcurl write error
    // whose text says less.
    if (sink.too_large) return err("download of " + url + " refused: larger than " + std::to_string(limits.max_bytes) + " bytes");
    if (code != CURLE_OK) {
        // libcurl's detailed message is preferred; the generic text for the code is used only when
        // the buffer is empty.
        std::string why = error_buffer[0] != '\0' ? error_buffer : curl.easy_strerror(code);
        if (code == CURLE_ABORTED_BY_CALLBACK) why = "stopped as the application ends";
        if (code == CURLE_UNSUPPORTED_PROTOCOL) why = "redirected away from https:// (" + why + ")";
        return err("download of " + url + " failed: " + why);
    }
    long status = 0;
    curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Only 200 counts as success: a 204 or a 404 is an error even though the transfer itself
    // worked.
    if (status != 200) return err("download of " + url + " failed: the server answered " + std::to_string(status));
    return std::move(sink.body);
}

}  // namespace quillomore::app
