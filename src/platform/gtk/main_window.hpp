#pragma once
// Window "main" under GTK 3: one undecorated, transparent toplevel holding the web view, kept
// above other windows on every workspace, left out of the taskbar and pager. It passes clicks
// through (an empty input shape) and takes no focus until the shell asks it to take input.
//
// Every method may be called from any thread: the work runs on the UI thread and queries
// wait for it there.

#include <gtk/gtk.h>

#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gtk/gtk_dispatcher.hpp"
#include "shell/platform/window_layer.hpp"

namespace quillomore::gtk {

// How window "main" is created; the application gives its own window definition. A window the
// user may not resize is one without decorations here: GTK's own non-resizable flag would also
// keep the shell from fitting the window to its monitor.
struct MainWindowLook {
    std::string title;
    int width = 0;  // logical pixels
    int height = 0;
    bool decorated = true;
    bool transparent = false;
    bool keep_above = false;
    bool skip_taskbar = false;
    // Straight RGBA, row by row; none when empty.
    std::span<const std::uint8_t> icon_rgba;
    int icon_size = 0;  // width and height in pixels
};

// A rectangle in physical pixels with a top-left origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class MainWindow final : public shell::WindowLayer {
public:
    // On the UI thread, after GTK has started. `content` is put into the window, which is
    // created hidden.
    MainWindow(GtkDispatcher& ui, GtkWidget* content, const MainWindowLook& look);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    shell::WindowStatus configure_main_window() override;
    shell::WindowStatus install_main_window_panel() override;
    shell::WindowStatus fit_window_to_best_monitor() override;
    shell::WindowStatus show_main_window(bool accept_mouse) override;
    shell::WindowStatus show_main_window_passive() override;
    shell::WindowStatus hide_main_window() override;
    shell::WindowStatus minimize_all_windows() override;
    shell::WindowAnswer present_critical_overlay_on_main(bool overlay_interactive) override;
    shell::WindowAnswer mark_overlay_ready() override;
    shell::WindowStatus set_overlay_interactive(bool interactive) override;
    shell::WindowStatus restore_ambient_panel_level() override;
    shell::WindowAnswer is_main_window_visible() override;
    shell::WindowAnswer is_main_window_focused() override;
    void close_window_if_exists(std::string_view label) override;

    // Called on the UI thread when the window gains or loses focus, and when its size, its
    // scale or the monitors changed.
    void set_focus_handler(std::function<void(bool focused)> handler) { on_focus_ = std::move(handler); }
    void set_geometry_handler(std::function<void()> handler) { on_geometry_ = std::move(handler); }

    GtkWindow* window() const { return window_; }

private:
    template <class T>
    T on_ui(std::function<T()> job);

    // UI thread only.
    shell::WindowStatus fit_to(PixelRect target);
    std::optional<PixelRect> work_area_under_pointer() const;
    std::optional<PixelRect> work_area_of_window_monitor() const;
    void apply_panel_state();
    void set_click_through(bool click_through);
    void take_focus();
    // Whether the X input focus is on this window (or inside it), whatever a grab reports.
    bool holds_input_focus() const;
    void focus_changed(bool focused);

    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEvent*, gpointer self);
    static void on_scale_changed(GObject*, GParamSpec*, gpointer self);
    static void on_monitors_changed(GdkScreen*, gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);

    GtkDispatcher& ui_;
    GtkWindow* window_ = nullptr;
    GtkWidget* content_ = nullptr;
    bool iconified_ = false;
    bool focused_ = false;
    int last_width_ = 0;
    int last_height_ = 0;
    std::function<void(bool)> on_focus_;
    std::function<void()> on_geometry_;
};

}  // namespace quillomore::gtk
