#pragma once
// What the page's scheme answers for one request path.

#include <functional>
#include <string>
#include <string_view>

namespace quillomore::gtk {

struct PageResponse {
    int status = 404;
    std::string content_type;
    std::string body;
    // Sent as the Content-Security-Policy header when not empty.
    std::string content_security_policy;
};

// Answers a path of quillomore://localhost ("/" stands for "/index.html").
using PageServer = std::function<PageResponse(std::string_view path)>;

}  // namespace quillomore::gtk
