#pragma once
// libcurl, loaded the first time a transfer or an address check needs it. Only the AI client
// and the updater speak HTTP, and most sessions do neither: linked at start-up, libcurl and what
// it pulls in (two TLS stacks, LDAP, SSH, RTMP) cost the tray-resident process megabytes of
// memory it never uses.

#include <curl/curl.h>

#include <string>

#include "core/common/result.hpp"

namespace quillomore::net {

// The calls this program makes, with libcurl's own signatures.
struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_set) url_set;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_free) free;
};

// Frees a transfer handle through the loaded library, for a std::unique_ptr<CURL, ...>.
struct CurlEasyCleanup {
    const CurlLibrary* curl;
    void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};

// Loads and initialises libcurl once per process (from any thread; later calls wait for the
// first); the same answer every time after. The error says why it could not be loaded.
const Result<const CurlLibrary*>& curl_library();

}  // namespace quillomore::net
