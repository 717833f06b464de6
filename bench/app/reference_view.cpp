// The floor the application is measured against: one GTK window holding one web view on an empty
// page, with every WebKit setting left at its default. It prints "ready <monotonic ns>" once the
// page has finished loading; with --hide it then hides its window, as the application keeps its
// window hidden while it waits in the tray.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kEmptyPage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>";

struct Options {
    bool hide_after_load = false;
    GtkWidget* window = nullptr;
};

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    std::printf("ready %lld\n", monotonic_ns());
    std::fflush(stdout);
    const auto* options = static_cast<const Options*>(data);
    if (options->hide_after_load) gtk_widget_hide(options->window);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    static Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hide") == 0) {
            options.hide_after_load = true;
        } else {
            std::fprintf(stderr, "usage: %s [--hide]\n", argv[0]);
            return 2;
        }
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    options.window = window;
    gtk_window_set_title(GTK_WINDOW(window), "quillomore-bench-reference");
    gtk_window_set_default_size(GTK_WINDOW(window), 480, 640);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &options);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kEmptyPage, nullptr);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
