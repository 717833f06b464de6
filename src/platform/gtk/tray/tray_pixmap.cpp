/*
 * Loads the bell PNG from the program's compiled-in resource bundle and decodes it with a
 * GdkPixbufLoader into a pixbuf. It also repacks the pixels of any pixbuf it is given into the
 * ARGB32 byte string that TrayPixmap holds. A resource that cannot be found, or an image that
 * cannot be decoded, comes back as an error result carrying GLib's message.
 */
#include "platform/gtk/tray/tray_pixmap.hpp"

// The generated resource code is C.
extern "C" {
#include "platform/gtk/tray/tray_resources.h"
}

namespace quillomore::gtk {

Result<GdkPixbuf*> load_tray_bell() {
    GError* error = nullptr;
    GBytes* png = g_resource_lookup_data(quillomore_tray_get_resource(), "/app/quillomore/tray/bell.png",
                                         G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
    if (png == nullptr) {
        std::string text = error->message;
        g_error_free(error);
        return err("the tray icon is missing from the program: " + text);
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
    gsize size = 0;
    const auto* data = static_cast<const guchar*>(g_bytes_get_data(png, &size));
    GdkPixbuf* pixbuf = nullptr;
    // The pixbuf is complete only after a successful close. When the write fails, the loader is
    // still closed, but into a null error so that the write's error is kept.
    if (loader != nullptr && gdk_pixbuf_loader_write(loader, data, size, &error) && gdk_pixbuf_loader_close(loader, &error)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The loader owns its pixbuf, so a reference is taken before the loader is released below;
        // the caller receives that reference.
        if (pixbuf != nullptr) g_object_ref(pixbuf);
    } else if (loader != nullptr) {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    if (loader != nullptr) g_object_unref(loader);
    g_bytes_unref(png);
    if (pixbuf == nullptr) {
        // A loader that closes without producing an image leaves `error` null, hence the "no
        // image" text.
        std::string text = error != nullptr ? error->message : "no image";
        if (error != nullptr) g_error_free(error);
        return err("the tray icon cannot be decoded: " + text);
    }
    return pixbuf;
}

TrayPixmap argb32_of(GdkPixbuf* pixbuf) {
    TrayPixmap out;
    out.width = gdk_pixbuf_get_width(pixbuf);
    out.height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    out.argb.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by rowstride, which can exceed width times channels because of row
        // padding.
        const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < out.width; ++x) {
            const guchar* p = row + static_cast<std::ptrdiff_t>(x) * channels;
            // Each pixel becomes A, R, G, B. For example, RGBA (10, 20, 30, 128) gives the bytes
            // 128, 10, 20, 30, and an RGB pixel without alpha gets A = 0xFF.
            out.argb += static_cast<char>(alpha ? p[3] : 0xFF);
            out.argb += static_cast<char>(p[0]);
            out.argb += static_cast<char>(p[1]);
            out.argb += static_cast<char>(p[2]);
        }
    }
    return out;
}

}  // namespace quillomore::gtk
