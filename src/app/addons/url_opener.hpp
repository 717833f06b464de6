#pragma once
// Opening an address in the desktop's default handler (the browser, the mail program). Only
// addresses in the opener's scope are ever handed over, from the page's calls and from links
// alike.

#include <functional>
#include <string>
#include <vector>

#include "app/context/permission_table.hpp"
#include "core/common/result.hpp"

namespace quillomore::app {

// Hands an address to the desktop; tests put a recorder here instead of starting a browser.
using UrlLauncher = std::function<Status(const std::string& url)>;

// The desktop's default handler for the address's scheme, through GIO. The handler starts
// without the environment variables named in `not_inherited` (options meant for our own
// processes only).
UrlLauncher desktop_url_launcher(std::vector<std::string> not_inherited = {});

class ScopedUrlOpener {
public:
    ScopedUrlOpener(UrlScope scope, UrlLauncher launcher) : scope_(std::move(scope)), launcher_(std::move(launcher)) {}

    // Refuses an address outside the scope; otherwise the launcher's result.
    Status open(const std::string& url) const;

private:
    UrlScope scope_;
    UrlLauncher launcher_;
};

}  // namespace quillomore::app
