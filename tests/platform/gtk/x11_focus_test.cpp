#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include "platform/gtk/x11_focus.hpp"

namespace quillomore::gtk {
namespace {

class FocusWithinTest : public ::testing::Test {
protected:
    FocusWithinTest()
        : display(gdk_display_get_default()),
          x(GDK_DISPLAY_XDISPLAY(display)),
          ours(window_under(DefaultRootWindow(x))),
          inner(window_under(ours)),
          other(window_under(DefaultRootWindow(x))) {}
    ~FocusWithinTest() override {
        XDestroyWindow(x, ours);
        XDestroyWindow(x, other);
        XSync(x, False);
    }

    Window window_under(Window parent) { return XCreateSimpleWindow(x, parent, 0, 0, 20, 20, 0, 0, 0); }

    GdkDisplay* display;
    Display* x;
    Window ours;
    Window inner;
    Window other;
};

TEST_F(FocusWithinTest, TheWindowItselfAndWindowsInsideItHoldTheFocusOthersDoNot) {
    EXPECT_TRUE(focus_is_within(display, ours, ours));
    EXPECT_TRUE(focus_is_within(display, ours, inner));
    EXPECT_FALSE(focus_is_within(display, ours, other));
    EXPECT_FALSE(focus_is_within(display, ours, None));
    EXPECT_FALSE(focus_is_within(display, ours, PointerRoot));
}

TEST_F(FocusWithinTest, AFocusWindowThatIsGoneMeanwhileIsNotOursAndRaisesNoXError) {
    // As when another client's focused window closes while the walk runs: the toolkit's own
    // handler would end the process on the error.
    const Window gone = window_under(DefaultRootWindow(x));
    XDestroyWindow(x, gone);
    XSync(x, False);
    EXPECT_FALSE(focus_is_within(display, ours, gone));
    // The connection is still usable afterwards.
    EXPECT_TRUE(focus_is_within(display, ours, inner));
}

}  // namespace
}  // namespace quillomore::gtk
