#include "app/addons/url_opener.hpp"

#include <gio/gio.h>

namespace quillomore::app {

UrlLauncher desktop_url_launcher() {
    return [](const std::string& url) -> Status {
        GError* error = nullptr;
        if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
            std::string text = "could not open the address: ";
            text += error != nullptr ? error->message : "no handler";
            g_clear_error(&error);
            return err(std::move(text));
        }
        return {};
    };
}

Status ScopedUrlOpener::open(const std::string& url) const {
    if (!url_in_scope(scope_, url)) {
        return err(std::string(kUrlOutOfScopeText));
    }
    return launcher_(url);
}

}  // namespace quillomore::app
