/*
 * Builds and drives the single GTK toplevel for window "main". Each public method wraps its work
 * in on_ui, which runs it through the dispatcher's query and turns a stopped UI thread into a
 * framework error. The private helpers run inside those jobs: fitting to a monitor's work area,
 * panel state, click-through and focus. Signal handlers connected in the constructor keep
 * iconified_, focused_ and the last size current, and forward focus and geometry changes to the
 * handlers the shell sets. GDK rectangles are logical and are scaled to physical pixels, and
 * fit_to divides them back.
 */
#include "platform/gtk/main_window.hpp"

#include <gdk/gdkx.h>

#include "platform/gtk/x11_focus.hpp"

namespace quillomore::gtk {
namespace {

using shell::WindowAnswer;
using shell::WindowManagerError;
using shell::WindowStatus;

WindowManagerError ui_gone() { return WindowManagerError::framework(kUiThreadStopped); }

// Multiplies each field by the monitor's integer scale: a work area at (0,0) of 1920x1080 with
// scale 2 becomes (0,0) 3840x2160.
PixelRect physical(const GdkRectangle& logical, int scale) {
    return PixelRect{logical.x * scale, logical.y * scale, logical.width * scale, logical.height * scale};
}

}  // namespace

// Answers the job's own result when the query ran it. Otherwise it answers err(ui_gone()), which T
// must accept as an error. On the UI thread the query runs the job at once, so methods may call
// one another from inside their jobs.
template <class T>
T MainWindow::on_ui(std::function<T()> job) {
    std::optional<T> answer = ui_.query<T>(std::move(job));
    if (!answer) return err(ui_gone());
    return std::move(*answer);
}

MainWindow::MainWindow(GtkDispatcher& ui, GtkWidget* content, const MainWindowLook& look) : ui_(ui), content_(content) {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    // Sinks the floating reference into one the object owns, so the window outlives
    // gtk_widget_destroy until the destructor's unref.
    g_object_ref_sink(window_);
    gtk_window_set_title(window_, look.title.c_str());
    gtk_window_set_default_size(window_, look.width, look.height);
    gtk_window_set_decorated(window_, look.decorated);
    gtk_window_set_skip_taskbar_hint(window_, look.skip_taskbar);
    gtk_window_set_skip_pager_hint(window_, look.skip_taskbar);
    gtk_window_set_keep_above(window_, look.keep_above);
    // The icon is used only when the span holds exactly size times size times 4 bytes, for example
    // 4096 bytes for 32; otherwise the window gets no icon. The window keeps its own reference, so
    // this unref drops only the local one.
    if (look.icon_size > 0 && look.icon_rgba.size() == static_cast<std::size_t>(look.icon_size) * look.icon_size * 4) {
        // The pixels live as long as the program, so the image borrows them.
        GdkPixbuf* icon = gdk_pixbuf_new_from_data(look.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, look.icon_size,
                                                   look.icon_size, look.icon_size * 4, nullptr, nullptr);
        gtk_window_set_icon(window_, icon);
        g_object_unref(icon);
    }
    // The window starts neither taking the focus when mapped nor accepting it; take_focus and
    // set_overlay_interactive turn acceptance on.
    gtk_window_set_focus_on_map(window_, FALSE);
    gtk_window_set_accept_focus(window_, FALSE);
    // Transparent where the page is: an RGBA visual (when the screen has one) and no
    // background of our own.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    if (look.transparent) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(window_), rgba);
        gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
    }

    gtk_container_add(GTK_CONTAINER(window_), content_);
    gtk_widget_show(content_);

    // Every handler gets this object as its data, which lets the destructor disconnect them all by
    // data.
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(on_scale_changed), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    // A monitor added, removed or rearranged can move the window's monitor or its work area.
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(on_monitors_changed), this);
    // The X window exists from here on, hidden, so its input shape and hints can be set.
    gtk_widget_realize(GTK_WIDGET(window_));
}

MainWindow::~MainWindow() {
    // The screen outlives the window, so its monitors-changed handler must go before this object
    // does, or it would call into freed memory.
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(GTK_WIDGET(window_)), this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
}

bool MainWindow::holds_input_focus() const {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    // Off X11 there is no server focus to ask, so GTK's active flag answers.
    if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) return gtk_window_is_active(window_) != FALSE;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(GDK_WINDOW_XDISPLAY(gdk_window), &focus, &revert);
    // The current X focus window is checked by focus_is_within against this window's XID.
    return focus_is_within(gdk_window_get_display(gdk_window), GDK_WINDOW_XID(gdk_window), focus);
}

void MainWindow::focus_changed(bool focused) {
    // Only a real change reaches the handler: two focus-ins without a focus-out between them
    // notify once.
    if (focused == focused_) return;
    focused_ = focused;
    if (on_focus_) on_focus_(focused);
}

gboolean MainWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<MainWindow*>(self)->focus_changed(true);
    // FALSE lets GTK's own focus handling run as well.
    return FALSE;
}

gboolean MainWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<MainWindow*>(self);
    // A global shortcut's key grab reports a focus-out while the focus stays where it was;
    // that is no blur.
    if (!w->holds_input_focus()) w->focus_changed(false);
    return FALSE;
}

gboolean MainWindow::on_configure(GtkWidget*, GdkEvent* event, gpointer self) {
    auto* w = static_cast<MainWindow*>(self);
    const GdkEventConfigure& c = event->configure;
    // Only a size change calls the geometry handler. A move that keeps, for example, 800x600
    // updates nothing.
    const bool resized = c.width != w->last_width_ || c.height != w->last_height_;
    w->last_width_ = c.width;
    w->last_height_ = c.height;
    if (resized && w->on_geometry_) w->on_geometry_();
    return FALSE;
}

gboolean MainWindow::on_window_state(GtkWidget*, GdkEvent* event, gpointer self) {
    auto* w = static_cast<MainWindow*>(self);
    // iconified_ tells the show and overlay methods to deiconify before showing.
    w->iconified_ = (event->window_state.new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
}

void MainWindow::on_scale_changed(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<MainWindow*>(self);
    if (w->on_geometry_) w->on_geometry_();
}

void MainWindow::on_monitors_changed(GdkScreen*, gpointer self) {
    auto* w = static_cast<MainWindow*>(self);
    if (w->on_geometry_) w->on_geometry_();
}

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer) {
    // The window lives as long as the application; closing it only hides it.
    return TRUE;
}

// Uses the default seat's pointer position and the monitor under that point. Answers nothing when
// there is no pointer or no monitor there.
std::optional<PixelRect> MainWindow::work_area_under_pointer() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return std::nullopt;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return physical(area, gdk_monitor_get_scale_factor(monitor));
}

// Falls back from the window's monitor to the primary one, then to the first. It answers nothing
// only when the display has no monitors.
std::optional<PixelRect> MainWindow::work_area_of_window_monitor() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
    if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return physical(area, gdk_monitor_get_scale_factor(monitor));
}

// Divides by the window's scale, at least 1, with integer truncation: a target of (3840,0)
// 3840x2160 at scale 2 moves to (1920,0) and resizes to 1920x1080.
WindowStatus MainWindow::fit_to(PixelRect target) {
    const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
    const PixelRect logical{target.x / scale, target.y / scale, target.width / scale, target.height / scale};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(window_, &x, &y);
    gtk_window_get_size(window_, &width, &height);
    // Only what differs is set, so the configure event a fitting causes ends the cycle.
    if (x != logical.x || y != logical.y) gtk_window_move(window_, logical.x, logical.y);
    if (width != logical.width || height != logical.height) gtk_window_resize(window_, logical.width, logical.height);
    return {};
}

void MainWindow::apply_panel_state() {
    // Sticking keeps the window on every workspace, next to keep-above.
    gtk_window_set_keep_above(window_, TRUE);
    gtk_window_stick(window_);
}

void MainWindow::set_click_through(bool click_through) {
    if (click_through) {
        // An empty input region gives the window no input area, so clicks fall through. A null
        // region restores the full shape.
        cairo_region_t* empty = cairo_region_create();
        gtk_widget_input_shape_combine_region(GTK_WIDGET(window_), empty);
        cairo_region_destroy(empty);
    } else {
        gtk_widget_input_shape_combine_region(GTK_WIDGET(window_), nullptr);
    }
}

void MainWindow::take_focus() {
    // Acceptance must be on before presenting, or the window manager would not hand over the
    // focus.
    gtk_window_set_accept_focus(window_, TRUE);
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
    // The X server's time, so the window manager sees a current request and not a stale one.
    const guint32 now = (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) ? gdk_x11_get_server_time(gdk_window)
                                                                       : GDK_CURRENT_TIME;
    gtk_window_present_with_time(window_, now);
    // Puts the keyboard focus on the content widget inside the window.
    gtk_widget_grab_focus(content_);
}

WindowStatus MainWindow::configure_main_window() {
    // Fits, applies the panel state and leaves the window hidden. The nested fit call runs at once
    // because it is already on the UI thread.
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        if (auto fitted = fit_window_to_best_monitor(); !fitted) return fitted;
        apply_panel_state();
        gtk_widget_hide(GTK_WIDGET(window_));
        return {};
    });
}

// Puts the window in its passive panel state: above everything, on every workspace, taking no
// focus and passing clicks through.
WindowStatus MainWindow::install_main_window_panel() {
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        apply_panel_state();
        gtk_window_set_focus_on_map(window_, FALSE);
        gtk_window_set_accept_focus(window_, FALSE);
        set_click_through(true);
        return {};
    });
}

WindowStatus MainWindow::fit_window_to_best_monitor() {
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        auto area = work_area_of_window_monitor();
        // Having no monitor at all is not an error: the window stays where it is.
        if (!area) return {};
        return fit_to(*area);
    });
}

WindowStatus MainWindow::show_main_window(bool accept_mouse) {
    return on_ui<WindowStatus>([this, accept_mouse]() -> WindowStatus {
        // The window is fitted before it is shown so that it appears in place. Click-through
        // follows accept_mouse, and the focus is taken last, once it is visible.
        if (auto fitted = fit_window_to_best_monitor(); !fitted) return fitted;
        if (iconified_) gtk_window_deiconify(window_);
        apply_panel_state();
        set_click_through(!accept_mouse);
        gtk_widget_show(GTK_WIDGET(window_));
        take_focus();
        return {};
    });
}

// Shows and raises the window without taking the focus, and leaves click-through as it was.
WindowStatus MainWindow::show_main_window_passive() {
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        if (auto fitted = fit_window_to_best_monitor(); !fitted) return fitted;
        if (iconified_) gtk_window_deiconify(window_);
        apply_panel_state();
        gtk_widget_show(GTK_WIDGET(window_));
        if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_raise(gdk_window);
        return {};
    });
}

WindowStatus MainWindow::hide_main_window() {
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        gtk_widget_hide(GTK_WIDGET(window_));
        // Shown again without asking for input, it must not take the focus.
        gtk_window_set_accept_focus(window_, FALSE);
        return {};
    });
}

// This desktop has only window "main", so minimizing everything means hiding it.
WindowStatus MainWindow::minimize_all_windows() { return hide_main_window(); }

// Surfaces the overlay on the monitor under the pointer; without a pointer or a monitor there, the
// window stays where it is. The answer is true when the window was hidden or the overlay is not
// interactive. In that case it passes clicks through and refuses focus until mark_overlay_ready. A
// visible, interactive overlay answers false and keeps its input shape.
WindowAnswer MainWindow::present_critical_overlay_on_main(bool overlay_interactive) {
    return on_ui<WindowAnswer>([this, overlay_interactive]() -> WindowAnswer {
        if (iconified_) gtk_window_deiconify(window_);
        const bool was_hidden = !gtk_widget_get_visible(GTK_WIDGET(window_));
        const bool surfaced = was_hidden || !overlay_interactive;
        if (auto area = work_area_under_pointer()) {
            if (auto fitted = fit_to(*area); !fitted) return err(fitted.error());
        }
        apply_panel_state();
        if (surfaced) {
            set_click_through(true);
            gtk_window_set_accept_focus(window_, FALSE);
        }
        gtk_widget_show(GTK_WIDGET(window_));
        if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_raise(gdk_window);
        return surfaced;
    });
}

WindowAnswer MainWindow::mark_overlay_ready() {
    return on_ui<WindowAnswer>([this]() -> WindowAnswer {
        // A hidden window cannot be made ready, so false here tells the caller that nothing
        // changed.
        if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return false;
        set_click_through(false);
        take_focus();
        return true;
    });
}

WindowStatus MainWindow::set_overlay_interactive(bool interactive) {
    return on_ui<WindowStatus>([this, interactive]() -> WindowStatus {
        // Clicks and focus go together: an interactive overlay takes both, and a passive one
        // refuses both.
        set_click_through(!interactive);
        gtk_window_set_accept_focus(window_, interactive ? TRUE : FALSE);
        return {};
    });
}

WindowStatus MainWindow::restore_ambient_panel_level() {
    return on_ui<WindowStatus>([this]() -> WindowStatus {
        // Puts back keep-above and stick, which the window manager or other calls may have
        // changed.
        apply_panel_state();
        return {};
    });
}

WindowAnswer MainWindow::is_main_window_visible() {
    return on_ui<WindowAnswer>([this]() -> WindowAnswer { return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE; });
}

WindowAnswer MainWindow::is_main_window_focused() {
    return on_ui<WindowAnswer>([this]() -> WindowAnswer {
        // A hidden window never counts as focused, whatever the X focus says.
        return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE && holds_input_focus();
    });
}

void MainWindow::close_window_if_exists(std::string_view) {
    // The application has no window besides "main"; there is nothing left over to close.
}

}  // namespace quillomore::gtk
