#pragma once
// The tray's bell, embedded in the executable as a PNG and decoded once.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "core/common/result.hpp"

namespace quillomore::gtk {

struct TrayPixmap {
    int width = 0;
    int height = 0;
    std::string argb;  // 4 bytes a pixel, alpha first, rows top to bottom (network byte order ARGB32)
};

// The decoded bell; the caller owns one reference.
Result<GdkPixbuf*> load_tray_bell();
TrayPixmap argb32_of(GdkPixbuf* pixbuf);

}  // namespace quillomore::gtk
