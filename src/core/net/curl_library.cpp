#include "core/net/curl_library.hpp"

#include <dlfcn.h>

namespace quillomore::net {
namespace {

// The run-time name of the libcurl the headers describe (its ABI has been version 4 since 2006).
constexpr const char* kLibraryName = "libcurl.so.4";

// Fills `slot` with the library's entry point `name`; the first one missing is named in `missing`.
template <class F>
void resolve(void* library, const char* name, F& slot, std::string& missing) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (slot == nullptr && missing.empty()) missing = name;
}

Result<const CurlLibrary*> load() {
    // Kept for the life of the process: handles and callbacks may outlive any one caller.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        return err(std::string("could not load ") + kLibraryName + ": " + (why != nullptr ? why : "unknown error"));
    }
    static CurlLibrary api;
    std::string missing;
    resolve(library, "curl_easy_init", api.easy_init, missing);
    resolve(library, "curl_easy_cleanup", api.easy_cleanup, missing);
    resolve(library, "curl_easy_setopt", api.easy_setopt, missing);
    resolve(library, "curl_easy_getinfo", api.easy_getinfo, missing);
    resolve(library, "curl_easy_perform", api.easy_perform, missing);
    resolve(library, "curl_easy_strerror", api.easy_strerror, missing);
    resolve(library, "curl_slist_append", api.slist_append, missing);
    resolve(library, "curl_slist_free_all", api.slist_free_all, missing);
    resolve(library, "curl_url", api.url, missing);
    resolve(library, "curl_url_cleanup", api.url_cleanup, missing);
    resolve(library, "curl_url_set", api.url_set, missing);
    resolve(library, "curl_url_get", api.url_get, missing);
    resolve(library, "curl_free", api.free, missing);
    decltype(&::curl_global_init) global_init = nullptr;
    resolve(library, "curl_global_init", global_init, missing);
    if (!missing.empty()) return err(std::string(kLibraryName) + " lacks " + missing);
    // Not thread-safe in libcurl; here it runs once, while the static that holds the answer is built.
    if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return err(std::string("could not initialise ") + kLibraryName + ": " + api.easy_strerror(code));
    }
    return &api;
}

}  // namespace

const Result<const CurlLibrary*>& curl_library() {
    static const Result<const CurlLibrary*> loaded = load();
    return loaded;
}

}  // namespace quillomore::net
