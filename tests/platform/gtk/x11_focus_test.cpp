#include "platform/gtk/x11_focus.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
// Last: Xlib's macros clash with the test framework's names.
#include <gdk/gdkx.h>

namespace quillomore::gtk {
namespace {

class X11FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_realize(window);
        ours = gtk_widget_get_window(window);
        display = GDK_WINDOW_XDISPLAY(ours);
    }
    void TearDown() override { gtk_widget_destroy(window); }

    // A plain X window under `parent`, as a web view's or a window manager's would be.
    Window x_window(Window parent) {
        return XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
    }

    GtkWidget* window = nullptr;
    GdkWindow* ours = nullptr;
    Display* display = nullptr;
};

TEST_F(X11FocusTest, AnswersWhetherAWindowLiesInsideOurs) {
    const Window inner = x_window(GDK_WINDOW_XID(ours));
    const Window innermost = x_window(inner);
    const Window elsewhere = x_window(DefaultRootWindow(display));
    EXPECT_TRUE(x11_window_is_within(ours, GDK_WINDOW_XID(ours)));
    EXPECT_TRUE(x11_window_is_within(ours, innermost));
    EXPECT_FALSE(x11_window_is_within(ours, elsewhere));
    EXPECT_FALSE(x11_window_is_within(ours, DefaultRootWindow(display)));
    EXPECT_FALSE(x11_window_is_within(ours, None));
    XDestroyWindow(display, inner);
    XDestroyWindow(display, elsewhere);
}

TEST_F(X11FocusTest, AWindowThatIsGoneIsNotInsideAndEndsNothing) {
    // A window manager's frame destroyed as the window hides: asking about it raises an X
    // error, which must not take the program down.
    const Window gone = x_window(DefaultRootWindow(display));
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_FALSE(x11_window_is_within(ours, gone));
    XSync(display, False);
    EXPECT_FALSE(x11_focus_is_within(ours));
}

}  // namespace
}  // namespace quillomore::gtk
