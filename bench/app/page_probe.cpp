// Loaded into the program under test with LD_PRELOAD, by the benchmark only: the shipped program
// carries no hook of its own. It notes when the page's first "frontend_ready" message reaches the
// bridge's message handler, and runs scripts in the page that the benchmark hands it.
//
//   QUILLOMORE_BENCH_PROBE_OUT=<fd>  lines written, each with a CLOCK_MONOTONIC ns instant:
//                                    "loaded" once the program's libraries are in, "gtk_init" and
//                                    "gtk_ready" around the toolkit's start, "view_created" once
//                                    the web view exists, "load_uri" when the
//                                    program loads its page, "first_message" when the page's
//                                    first message arrives, "frontend_ready",
//                                    "result <json>" or "error <text>" for each script
//   QUILLOMORE_BENCH_PROBE_IN=<fd>   lines read: the body of one async function each, run in the
//                                    main world of the program's web view (the one on our scheme)
//   QUILLOMORE_BENCH_PROBE_CACHE_MODEL=document-viewer|web-browser|document-browser
//                                    an experiment: sets the default web context's cache model
//                                    before the program's web view exists, to measure a setting
//                                    without rebuilding the program
//
// These variables and LD_PRELOAD are taken out of the environment at load, so the web view's
// child processes start without the probe.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int out_fd = -1;
std::atomic<bool> ready_seen{false};
std::string cache_model;  // empty: leave the program's own choice

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void emit(const std::string& line) {
    if (out_fd < 0) return;
    std::string text = line + "\n";
    ssize_t written = write(out_fd, text.data(), text.size());
    (void)written;
}

// ---- The bridge's message handler --------------------------------------------------------------

struct Hook {
    GCallback handler;
    gpointer data;
    GClosureNotify destroy;
    bool swapped;
};

using ReplyHandler = gboolean (*)(gpointer, JSCValue*, WebKitScriptMessageReply*, gpointer);
using PlainHandler = void (*)(gpointer, JSCValue*, gpointer);

std::atomic<bool> first_message_seen{false};

void note_message(JSCValue* value) {
    if (!first_message_seen.exchange(true)) emit("first_message " + std::to_string(monotonic_ns()));
    if (ready_seen.load()) return;
    char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    if (text == nullptr) return;
    const long long at = monotonic_ns();
    const bool ready = std::strstr(text, "\"cmd\":\"frontend_ready\"") != nullptr;
    g_free(text);
    if (ready && !ready_seen.exchange(true)) emit("frontend_ready " + std::to_string(at));
}

gboolean on_message_with_reply(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer data) {
    note_message(value);
    auto* hook = static_cast<Hook*>(data);
    auto handler = reinterpret_cast<ReplyHandler>(hook->handler);
    return hook->swapped ? handler(hook->data, value, reply, manager) : handler(manager, value, reply, hook->data);
}

void on_message(WebKitUserContentManager* manager, JSCValue* value, gpointer data) {
    note_message(value);
    auto* hook = static_cast<Hook*>(data);
    auto handler = reinterpret_cast<PlainHandler>(hook->handler);
    if (hook->swapped) {
        handler(hook->data, value, manager);
    } else {
        handler(manager, value, hook->data);
    }
}

void free_hook(gpointer data, GClosure* closure) {
    auto* hook = static_cast<Hook*>(data);
    if (hook->destroy) hook->destroy(hook->data, closure);
    delete hook;
}

// ---- Scripts from the benchmark ----------------------------------------------------------------

WebKitWebView* find_view(GtkWidget* widget, WebKitWebView* fallback) {
    if (WEBKIT_IS_WEB_VIEW(widget)) {
        WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
        const char* uri = webkit_web_view_get_uri(view);
        if (uri != nullptr && std::strncmp(uri, "quillomore:", 11) == 0) return view;
        return fallback ? fallback : view;
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next) {
            fallback = find_view(GTK_WIDGET(child->data), fallback);
            const char* uri = fallback ? webkit_web_view_get_uri(fallback) : nullptr;
            if (uri != nullptr && std::strncmp(uri, "quillomore:", 11) == 0) break;
        }
        g_list_free(children);
    }
    return fallback;
}

WebKitWebView* program_view() {
    WebKitWebView* view = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) view = find_view(GTK_WIDGET(window->data), view);
    g_list_free(windows);
    return view;
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value == nullptr) {
        std::string text = error ? error->message : "no value";
        for (char& c : text)
            if (c == '\n') c = ' ';
        emit("error " + text);
        if (error) g_error_free(error);
        return;
    }
    char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    emit(std::string("result ") + (json ? json : "null"));
    g_free(json);
    g_object_unref(value);
}

gboolean on_script_line(GIOChannel* channel, GIOCondition condition, gpointer) {
    if (condition & (G_IO_HUP | G_IO_ERR)) return G_SOURCE_REMOVE;
    gchar* line = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) return G_SOURCE_REMOVE;
    if (line == nullptr) return G_SOURCE_CONTINUE;
    WebKitWebView* view = program_view();
    if (view == nullptr) {
        emit("error no web view");
    } else {
        webkit_web_view_call_async_javascript_function(view, line, -1, nullptr, nullptr, nullptr, nullptr,
                                                       on_script_done, nullptr);
    }
    g_free(line);
    return G_SOURCE_CONTINUE;
}

// The bridge connects its handler before it creates its view, so no web process exists yet.
void apply_cache_model() {
    if (cache_model.empty()) return;
    WebKitCacheModel model = WEBKIT_CACHE_MODEL_WEB_BROWSER;
    if (cache_model == "document-viewer") model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
    if (cache_model == "document-browser") model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
    webkit_web_context_set_cache_model(webkit_web_context_get_default(), model);
    cache_model.clear();
}

int take_fd(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) return -1;
    const int fd = std::atoi(text);
    unsetenv(name);
    if (fd <= 2) return -1;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

__attribute__((constructor)) void start_probe() {
    unsetenv("LD_PRELOAD");
    if (const char* model = std::getenv("QUILLOMORE_BENCH_PROBE_CACHE_MODEL")) cache_model = model;
    unsetenv("QUILLOMORE_BENCH_PROBE_CACHE_MODEL");
    out_fd = take_fd("QUILLOMORE_BENCH_PROBE_OUT");
    const int in_fd = take_fd("QUILLOMORE_BENCH_PROBE_IN");
    emit("loaded " + std::to_string(monotonic_ns()));
    if (in_fd >= 0) {
        GIOChannel* channel = g_io_channel_unix_new(in_fd);
        g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_script_line, nullptr);
        g_io_channel_unref(channel);
    }
}

}  // namespace

// When the program starts its toolkit: what comes before is loading and its own set-up.
extern "C" gboolean gtk_init_check(int* argc, char*** argv) {
    using Init = gboolean (*)(int*, char***);
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "gtk_init_check"));
    emit("gtk_init " + std::to_string(monotonic_ns()));
    const gboolean done = real(argc, argv);
    emit("gtk_ready " + std::to_string(monotonic_ns()));
    return done;
}

// When the program's web view exists: the web context and its display are set up by then.
extern "C" GtkWidget* webkit_web_view_new_with_user_content_manager(WebKitUserContentManager* manager) {
    using Make = GtkWidget* (*)(WebKitUserContentManager*);
    static const auto real = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "webkit_web_view_new_with_user_content_manager"));
    GtkWidget* view = real(manager);
    emit("view_created " + std::to_string(monotonic_ns()));
    return view;
}

// When the program asks for its page: the end of its own start-up before the page's.
extern "C" void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
    using Load = void (*)(WebKitWebView*, const gchar*);
    static const auto real = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "webkit_web_view_load_uri"));
    emit("load_uri " + std::to_string(monotonic_ns()));
    real(view, uri);
}

extern "C" gulong g_signal_connect_data(gpointer instance, const gchar* detailed_signal, GCallback c_handler,
                                        gpointer data, GClosureNotify destroy_data, GConnectFlags connect_flags) {
    using Connect = gulong (*)(gpointer, const gchar*, GCallback, gpointer, GClosureNotify, GConnectFlags);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "g_signal_connect_data"));
    if (detailed_signal != nullptr && std::strncmp(detailed_signal, "script-message-", 15) == 0) {
        apply_cache_model();
        const bool with_reply = std::strncmp(detailed_signal, "script-message-with-reply-received", 34) == 0;
        auto* hook = new Hook{c_handler, data, destroy_data, (connect_flags & G_CONNECT_SWAPPED) != 0};
        const auto flags = static_cast<GConnectFlags>(connect_flags & G_CONNECT_AFTER);
        GCallback trampoline = with_reply ? G_CALLBACK(on_message_with_reply) : G_CALLBACK(on_message);
        return real(instance, detailed_signal, trampoline, hook, free_hook, flags);
    }
    return real(instance, detailed_signal, c_handler, data, destroy_data, connect_flags);
}
