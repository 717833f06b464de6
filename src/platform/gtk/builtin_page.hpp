#pragma once
// A small page of the program's own, served until the embedded front end is built in: it
// speaks the bridge as the front end does (lists the tasks, reports ready, listens to the
// reminder events, reports the overlay ready) and shows what it heard.

#include <string_view>

#include "platform/gtk/page_response.hpp"

namespace quillomore::gtk {

PageResponse serve_builtin_page(std::string_view path);

}  // namespace quillomore::gtk
