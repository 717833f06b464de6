/*
 * Checks the GTK system clipboard against foreign X clients on the private display. Text we write
 * reads back and is served to another reader. Offers from others (UTF-8, Latin-1 only, image only,
 * large, sent in pieces, silent) are read or give nothing. A read leaves the event loop unturned,
 * and calls from a worker are carried out on the UI thread.
 */
#include "platform/gtk/clipboard/system_clipboard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/gtk/gtk_dispatcher.hpp"
#include "platform/gtk/main_loop.hpp"
#include "platform/gtk/x11_client.hpp"

namespace quillomore::gtk {
namespace {

using testing::ForeignClipboardOwner;
using testing::ForeignClipboardReader;
using testing::pump_until;
using Offer = ForeignClipboardOwner::Offer;

class ClipboardTest : public ::testing::Test {
protected:
    GtkDispatcher ui;
    SystemClipboard clipboard{ui};
};

TEST_F(ClipboardTest, OurOwnTextReadsBackAndAnotherClientReadsIt) {
    // The empty text must survive a round trip as an empty text, not as a missing one.
    for (const std::string text : {"Call the dentist \u2014 3 pm", ""}) {
        ASSERT_TRUE(clipboard.write_text(text));
        EXPECT_EQ(clipboard.read_text(), std::optional<std::string>(text));
    }
    ASSERT_TRUE(clipboard.write_text("pay rent \u00fc"));
    ForeignClipboardReader reader;
    // The foreign reader's request is answered by our clipboard from the main loop, so the test
    // pumps until the reader is done.
    ASSERT_TRUE(pump_until([&] { return reader.done(); }));
    EXPECT_EQ(reader.text(), std::optional<std::string>("pay rent \u00fc"));
}

TEST_F(ClipboardTest, ReadsWhatAnotherApplicationOffers) {
    struct Case {
        Offer offer;
        std::string held;
        std::optional<std::string> read;
    };
    // Each case lives only for one iteration, so exactly one foreign owner holds the clipboard
    // during each read.
    const Case cases[] = {
        {Offer::Utf8Text, "from elsewhere \u00e9\u4e2d", "from elsewhere \u00e9\u4e2d"},
        {Offer::Utf8Text, "", ""},
        {Offer::Utf8Text, "bad \xff byte", "bad \uFFFD byte"},
        {Offer::Latin1Only, "caf\xe9", "caf\u00e9"},
        {Offer::ImageOnly, "", std::nullopt},
    };
    for (const Case& c : cases) {
        ForeignClipboardOwner owner(c.offer, c.held);
        EXPECT_EQ(clipboard.read_text(), c.read) << c.held;
    }
}

TEST_F(ClipboardTest, LargeTextsArriveWhole) {
    std::string big;
    // Builds at least 300000 bytes of numbered lines.
    for (int i = 0; big.size() < 300000; ++i) big += "line " + std::to_string(i) + "\n";
    for (Offer offer : {Offer::Utf8Text, Offer::Utf8InPieces}) {
        ForeignClipboardOwner owner(offer, big);
        const std::optional<std::string> read = clipboard.read_text();
        ASSERT_TRUE(read.has_value());
        // The size is checked first and the content through EXPECT_TRUE, so a mismatch does not
        // print both large texts.
        EXPECT_EQ(read->size(), big.size());
        EXPECT_TRUE(*read == big);
    }
}

// A read waits for the other owner without turning the event loop, so nothing queued on it
// (a second command, say) runs inside the read; an owner that never answers gives no text.
TEST_F(ClipboardTest, ASilentOwnerGivesNothingAndTheLoopStaysStill) {
    ForeignClipboardOwner owner(Offer::Silent, "never sent");
    bool ran_inside = false;
    // Queued on the default context before the read; if the read turned the loop, the flag would
    // already be set.
    g_idle_add(
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &ran_inside);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(clipboard.read_text(), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(ran_inside);
    // The read must give up on its own within ten seconds.
    EXPECT_LT(waited, std::chrono::seconds(10));
    // Shows the idle callback was still pending and runs once the loop turns.
    pump_until([&] { return ran_inside; });
    EXPECT_TRUE(ran_inside);
}

TEST_F(ClipboardTest, CallsFromAnotherThreadAreCarriedOutOnTheUiThread) {
    // Any dispatcher will do, not only the application's own.
    testing::MainContextDispatcher plain_ui;
    // Shadows the fixture's clipboard with one bound to the plain dispatcher.
    SystemClipboard clipboard(plain_ui);
    std::optional<bool> written;
    std::optional<std::optional<std::string>> read;
    std::thread worker([&] {
        written = clipboard.write_text("from a worker");
        read = clipboard.read_text();
    });
    // The worker waits on the UI thread, so the test thread pumps until the read result is back.
    ASSERT_TRUE(pump_until([&] { return read.has_value(); }));
    worker.join();
    EXPECT_EQ(written, std::optional<bool>(true));
    EXPECT_EQ(*read, std::optional<std::string>("from a worker"));
}

TEST_F(ClipboardTest, StoringForExitWithoutAManagerReturns) {
    ASSERT_TRUE(clipboard.write_text("keep me"));
    // No clipboard manager runs on the private desktop, so this must return rather than wait, and
    // our text stays readable.
    clipboard.store_for_exit();
    EXPECT_EQ(clipboard.read_text(), std::optional<std::string>("keep me"));
}

}  // namespace
}  // namespace quillomore::gtk
