#pragma once
// Fetching one file over HTTPS only: plain HTTP is refused before anything is sent, and so is a
// redirect to it. Certificates are always verified, against the system's authorities or the
// file of authorities given.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "core/common/result.hpp"

namespace quillomore::app {

struct HttpsDownloadLimits {
    std::size_t max_bytes = 0;
    std::chrono::milliseconds time_limit{0};
};

struct HttpsDownloadSettings {
    std::filesystem::path ca_file;  // empty: the system's authorities
    // When set and true, a running download stops (the application is shutting down).
    const std::atomic<bool>* cancelled = nullptr;
};

// The body of a 200 answer, or why there is none.
Result<std::string> https_download(const std::string& url, const HttpsDownloadLimits& limits,
                                   const HttpsDownloadSettings& settings);

// True for an absolute "https://" address (the scheme in any case).
bool is_https_url(const std::string& url);

}  // namespace quillomore::app
