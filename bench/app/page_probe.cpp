// Loaded into the program under test with LD_PRELOAD, by the benchmark only: the shipped program
// carries no hook of its own. It notes when the page's first "frontend_ready" message reaches the
// bridge's message handler, and runs scripts in the page that the benchmark hands it.
//
//   QUILLOMORE_BENCH_PROBE_OUT=<fd>  lines written: "frontend_ready <CLOCK_MONOTONIC ns>",
//                                    "result <json>" or "error <text>" for each script
//   QUILLOMORE_BENCH_PROBE_IN=<fd>   lines read: the body of one async function each, run in the
//                                    main world of the program's web view (the one on our scheme)
//
// Both variables and LD_PRELOAD are taken out of the environment at load, so the web view's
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

void note_message(JSCValue* value) {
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
    out_fd = take_fd("QUILLOMORE_BENCH_PROBE_OUT");
    const int in_fd = take_fd("QUILLOMORE_BENCH_PROBE_IN");
    if (in_fd >= 0) {
        GIOChannel* channel = g_io_channel_unix_new(in_fd);
        g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_script_line, nullptr);
        g_io_channel_unref(channel);
    }
}

}  // namespace

extern "C" gulong g_signal_connect_data(gpointer instance, const gchar* detailed_signal, GCallback c_handler,
                                        gpointer data, GClosureNotify destroy_data, GConnectFlags connect_flags) {
    using Connect = gulong (*)(gpointer, const gchar*, GCallback, gpointer, GClosureNotify, GConnectFlags);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "g_signal_connect_data"));
    if (detailed_signal != nullptr && std::strncmp(detailed_signal, "script-message-", 15) == 0) {
        const bool with_reply = std::strncmp(detailed_signal, "script-message-with-reply-received", 34) == 0;
        auto* hook = new Hook{c_handler, data, destroy_data, (connect_flags & G_CONNECT_SWAPPED) != 0};
        const auto flags = static_cast<GConnectFlags>(connect_flags & G_CONNECT_AFTER);
        GCallback trampoline = with_reply ? G_CALLBACK(on_message_with_reply) : G_CALLBACK(on_message);
        return real(instance, detailed_signal, trampoline, hook, free_hook, flags);
    }
    return real(instance, detailed_signal, c_handler, data, destroy_data, connect_flags);
}
