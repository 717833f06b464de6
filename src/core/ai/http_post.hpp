#pragma once
// One HTTP POST through libcurl with a fresh handle: the overall time limit, 30 s to connect,
// at most 5 redirects, the system's CA store, HTTP and HTTPS only. The reply body is kept up
// to a cap while it streams in; nothing beyond the cap is buffered.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillomore::ai {

inline constexpr std::size_t kBodyCap = 524288;  // 512 KiB

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;
    std::chrono::milliseconds time_limit{0};
    bool follow_to_plain_http = false;  // only for a plain-HTTP loopback origin
    bool bypass_proxy = false;          // loopback hosts are never reached through a proxy
};

struct HttpOutcome {
    // Set once the final response's headers arrived.
    std::optional<std::uint16_t> status;
    std::string body;  // raw bytes, at most kBodyCap
    // Set when the exchange failed: before the final headers (a transport failure) or while
    // the body was read (status is then set). The text uses plain words ("dns", "timed out",
    // "refused", "reset", "tls", "connection") so callers can tell the cases apart.
    std::optional<std::string> failure;
};

HttpOutcome http_post(const HttpRequest& request);

}  // namespace quillomore::ai
