#include "app/main/desktop_host.hpp"

#include <iostream>

#include "app/assets/asset_table.hpp"
#include "app/assets/page_request.hpp"
#include "core/keychain/secret_service_accessor.hpp"

namespace quillomore::app {
namespace {

#ifdef QUILLOMORE_DEVELOPER_BUILD
constexpr bool kDeveloperBuild = true;
#else
constexpr bool kDeveloperBuild = false;
#endif

gtk::MainWindowLook look_of(const AppContext& context) {
    const WindowDefinition& w = context.main_window;
    return gtk::MainWindowLook{w.title,        w.width,        w.height,       w.decorations,
                               w.transparent,  w.always_on_top, w.skip_taskbar, context.default_window_icon.rgba,
                               context.default_window_icon.width};
}

gtk::PageServer page_server_of(const AppContext& context) {
    // The context's policy is the base; the embedded page adds its script hashes and each load's
    // style nonce.
    return [&context](std::string_view path) {
        assets::PageResponse page =
            assets::serve_page_request(*context.assets, path, context.security.content_security_policy);
        return gtk::PageResponse{page.status, std::move(page.content_type), std::move(page.body),
                                 page.content_security_policy.value_or(std::string())};
    };
}

}  // namespace

DesktopHost::DesktopHost(FrameworkWiring& framework) : framework_(framework) {}

DesktopHost::~DesktopHost() {
    clipboard_.reset();
    shortcuts_.reset();
    tray_.reset();
    events_.reset();
    window_.reset();
    web_.reset();
    lifecycle_.reset();
}

Result<shell::Platform, std::string> DesktopHost::start_platform(Application& app) {
    // The panel's behaviour (keep above, all workspaces, input shapes, key grabs) exists only
    // on X11; under Wayland the application runs through XWayland.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return err(std::string("cannot open the X display; is DISPLAY set?"));

    lifecycle_ = std::make_unique<gtk::GtkLifecycle>();
    gtk::WebViewOptions web;
    web.developer_build = kDeveloperBuild;
    web.serve_page = page_server_of(*framework_.context());
    web.open_url = [&app](const std::string& url) { app.url_opener()(url); };
    web_ = std::make_unique<gtk::WebViewBridge>(ui_, std::move(web));
    // The context is built before any platform starts.
    window_ = std::make_unique<gtk::MainWindow>(ui_, web_->widget(), look_of(*framework_.context()));
    events_ = std::make_unique<gtk::GtkEventSink>(ui_, *web_);
    tray_ = std::make_unique<gtk::TrayIcon>(ui_);
    shortcuts_ = std::make_unique<gtk::KeyGrabRegistrar>(ui_);
    clipboard_ = std::make_unique<gtk::SystemClipboard>(ui_);

    window_->set_focus_handler([this](bool focused) {
        events_->emit(focused ? "window-focus" : "window-blur", nlohmann::ordered_json(nullptr));
    });
    // A size or scale change fits the window to its monitor again; a fitting that changes
    // nothing ends the cycle.
    window_->set_geometry_handler([this] { (void)window_->fit_window_to_best_monitor(); });

    return shell::Platform{*window_, *tray_, *clipboard_, *shortcuts_, ui_, haptics_, *lifecycle_, *events_};
}

Result<int, std::string> DesktopHost::run_event_loop(Application& app) {
    if (Status started = framework_.start(app); !started) return err(failed_loop_message(started.error()));
    web_->attach(app.bridge());
    std::optional<std::string> setup_failure;
    struct Ready {
        Application* app;
        DesktopHost* host;
        std::optional<std::string>* failure;
    } ready{&app, this, &setup_failure};
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto* r = static_cast<Ready*>(data);
            // The web process starts on the page while set-up runs; the page's first messages
            // are handled on this thread, so only after set-up has finished.
            r->host->web_->load_page();
            if (Status set_up = r->app->setup(); !set_up) {
                *r->failure = set_up.error();
                r->host->lifecycle_->exit_application(kFatalExitStatus);
            }
            return G_SOURCE_REMOVE;
        },
        &ready, nullptr);
    const int code = lifecycle_->run();
    // Text we put on the clipboard outlives us only once a clipboard manager holds a copy.
    if (clipboard_) clipboard_->store_for_exit();
    if (setup_failure) return err(failed_setup_message(*setup_failure));
    return code;
}

void DesktopHost::stop_taking_work() {
    ui_.stop_taking_work();
    // The add-ons' threads end before the application they call back goes away.
    framework_.stop();
    if (window_) gtk_widget_hide(GTK_WIDGET(window_->window()));
}

int run_desktop(std::vector<std::string> own_environment) {
    keychain::install_accessor(keychain::make_secret_service_accessor());
    FrameworkWiring framework(
        FrameworkWiringOptions{{}, {}, &assets::embedded_page_assets(), std::move(own_environment)});
    ApplicationOptions options;
    framework.configure(options);
    int status = 0;
    {
        DesktopHost host(framework);
        status = run_application(host, std::move(options));
    }
    // Everything of GTK is gone by now; a restart the page asked for replaces the process here.
    return framework.finish(status);
}

}  // namespace quillomore::app
