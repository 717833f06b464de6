/*
 * Builds the GIO launcher, which hands an address to the desktop's default handler without the
 * listed variables. Also builds the scoped opener, which checks each address against its UrlScope
 * before passing it to whatever launcher it holds.
 */
#include "app/addons/url_opener.hpp"

#include <gio/gio.h>

namespace quillomore::app {

UrlLauncher desktop_url_launcher(std::vector<std::string> not_inherited) {
    return [not_inherited = std::move(not_inherited)](const std::string& url) -> Status {
        GAppLaunchContext* context = g_app_launch_context_new();
        for (const std::string& name : not_inherited) g_app_launch_context_unsetenv(context, name.c_str());
        GError* error = nullptr;
        const gboolean launched = g_app_info_launch_default_for_uri(url.c_str(), context, &error);
        g_object_unref(context);
        if (!launched) {
            std::string text = "could not open the address: ";
            // GIO can fail without filling in an error, hence the fallback text.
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
