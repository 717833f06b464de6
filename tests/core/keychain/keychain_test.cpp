/*
 * Tests the keychain module's get, set, remove, degraded and migrate_legacy_key against the
 * scripted keyring that SetUp installs fresh for each test. Each test queues failures or sets a
 * hook on the shared state, calls the module, and checks the answer, the error wording, the
 * degraded flag and the call counts that show whether the keyring was reached or the cache
 * answered. A second fixture runs a round trip through the real Secret Service only when a test
 * keyring session is present.
 */
#include "core/keychain/keychain.hpp"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/keychain/scripted_keyring.hpp"
#include "core/keychain/secret_service_accessor.hpp"

namespace quillomore::keychain {
namespace {

using testing_support::install_scripted_keyring;
using testing_support::ScriptedKeyringState;

class KeychainLogic : public testing::Test {
protected:
    // A fresh scripted keyring per test, so call counts and queued failures never carry over.
    void SetUp() override { kr = install_scripted_keyring(); }
    // Installing no accessor clears the module's state so the next test starts from nothing.
    void TearDown() override { install_accessor(nullptr); }
    std::shared_ptr<ScriptedKeyringState> kr;
};

TEST_F(KeychainLogic, MissingItemIsNoKeyAndIsAskedAgain) {
    for (int i = 0; i < 2; ++i) {
        auto got = get();
        ASSERT_TRUE(got);
        // A missing item is a successful answer of "no key", is not cached, and leaves the flag
        // off; hence two reads for two calls.
        EXPECT_EQ(*got, std::nullopt);
        EXPECT_FALSE(degraded());
    }
    EXPECT_EQ(kr->reads, 2);
    EXPECT_EQ(kr->opens, 1);  // the handle is opened once
}

TEST_F(KeychainLogic, SetCachesTheKey) {
    ASSERT_TRUE(set("sk-1"));
    kr->item.reset();  // another program removed it
    auto got = get();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "sk-1");
    // Zero reads shows the answer came from the cache that set filled, even though the keyring
    // item is gone.
    EXPECT_EQ(kr->reads, 0);
}

TEST_F(KeychainLogic, ReadIsCachedAfterTheFirstHit) {
    kr->item = "sk-0";
    EXPECT_EQ(get().value(), "sk-0");
    EXPECT_EQ(get().value(), "sk-0");
    EXPECT_EQ(kr->reads, 1);
}

TEST_F(KeychainLogic, FailedWriteKeepsOldCacheAndFlagUntilTheKeyringAnswers) {
    ASSERT_TRUE(set("old"));
    kr->write_failures.push_back("locked");
    auto st = set("new");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error(), "Keychain write failed: locked");
    EXPECT_TRUE(degraded());
    // The failed write left the cached "old" in place, and a cache hit never reaches the keyring,
    // so it cannot clear the flag.
    EXPECT_EQ(get().value(), "old");  // cache hit: the flag stays
    EXPECT_TRUE(degraded());

    // The flag is cleared only by an operation that reaches the keyring and gets an answer.
    ASSERT_TRUE(remove());  // reaches the keyring and succeeds
    EXPECT_FALSE(degraded());
    kr->write_failures.push_back("locked");
    ASSERT_FALSE(set("again"));
    EXPECT_TRUE(degraded());
    // A read that finds no item still counts as the keyring answering, so it clears the flag.
    ASSERT_TRUE(get());  // reaches the keyring, finds no item
    EXPECT_FALSE(degraded());
}

TEST_F(KeychainLogic, ReadFailureSetsTheFlag) {
    kr->read_failures.push_back("bus gone");
    auto got = get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "Keychain read failed: bus gone");
    EXPECT_TRUE(degraded());
}

TEST_F(KeychainLogic, DeletingAMissingItemSucceedsAndClearsTheFlag) {
    kr->read_failures.push_back("x");
    ASSERT_FALSE(get());
    ASSERT_TRUE(degraded());
    // The scripted remove reports a missing item, yet the module treats that as success.
    ASSERT_TRUE(remove());
    EXPECT_FALSE(degraded());
}

TEST_F(KeychainLogic, FailedDeleteIsReportedAndTheClearedKeyIsNoLongerUsed) {
    ASSERT_TRUE(set("sk-secret"));
    kr->remove_failures.push_back("denied");
    auto st = remove();
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error(), "Keychain delete failed: denied");
    EXPECT_TRUE(degraded());
    // The item is still in the keyring after the denied delete, but the next line shows the
    // process answers an empty key from its cache rather than the stored one.
    EXPECT_EQ(kr->item, "sk-secret");
    EXPECT_EQ(get().value(), "");  // this process treats the key as cleared
}

TEST_F(KeychainLogic, OpenFailureIsRetriedAndMarksTheKeyringFailing) {
    kr->open_failures.push_back("no bus");
    auto st = set("sk-1");
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error(), "Failed to open Keychain entry: no bus");
    // The settings file must keep the key while the keyring cannot even be opened.
    EXPECT_TRUE(degraded());
    // A failed open is not remembered: the next call opens again, which the count of two opens
    // shows, and success clears the flag.
    ASSERT_TRUE(set("sk-1"));
    EXPECT_EQ(kr->opens, 2);
    EXPECT_FALSE(degraded());
}

TEST_F(KeychainLogic, WithoutAnAccessorTheKeyringIsUnavailable) {
    install_accessor(nullptr);
    auto got = get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "Failed to open Keychain entry: no keyring is available");
    EXPECT_TRUE(degraded());
}

TEST_F(KeychainLogic, AnAccessorThatCrashesPoisonsTheLock) {
    kr->throw_on_write = true;
    // The exception escapes set; from then on every call answers the poisoned-lock error without
    // touching the keyring, as the zero read count shows.
    EXPECT_ANY_THROW((void)set("x"));
    auto got = get();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "Keychain entry lock poisoned");
    EXPECT_EQ(remove().error(), "Keychain entry lock poisoned");
    EXPECT_EQ(kr->reads, 0);
}

TEST_F(KeychainLogic, MigrationKeepsTheKeyringsOwnKey) {
    kr->item = "keyring-key";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(migrate_legacy_key("legacy"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(kr->item, "keyring-key");
    // When the keyring already holds a key the migration succeeds silently without writing.
    EXPECT_EQ(kr->writes, 0);
}

TEST_F(KeychainLogic, MigrationMovesTheLegacyKey) {
    EXPECT_TRUE(migrate_legacy_key("legacy"));
    EXPECT_EQ(kr->item, "legacy");
    EXPECT_EQ(get().value(), "legacy");
}

TEST_F(KeychainLogic, MigrationFailuresPrintOneLineAndAnswerFalse) {
    kr->read_failures.push_back("locked");
    testing::internal::CaptureStderr();
    // The queued read failure fails the migration with one line on standard error and sets the
    // flag.
    EXPECT_FALSE(migrate_legacy_key("legacy"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillomore: failed to read Keychain during AI-key migration: Keychain read failed: locked\n");
    EXPECT_TRUE(degraded());

    kr->write_failures.push_back("read-only");
    testing::internal::CaptureStderr();
    // The read failure was used up above, so this time the read finds no item and the migration
    // reaches the write, which fails; the item stays absent.
    EXPECT_FALSE(migrate_legacy_key("legacy"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quillomore: failed to migrate AI key to Keychain: Keychain write failed: read-only\n");
    EXPECT_TRUE(degraded());
    EXPECT_EQ(kr->item, std::nullopt);
}

TEST_F(KeychainLogic, AKeySavedDuringTheLegacyMoveIsNotOverwritten) {
    // A save arrives while the move is checking for a key of the keyring's own. It must land
    // after the move, never between its check and its write.
    std::thread saver;
    std::atomic<bool> saved{false};
    bool started = false;
    // The hook runs on the migrating thread; std::exchange makes only the first read start the
    // saver.
    kr->on_read = [&] {
        if (std::exchange(started, true)) return;
        saver = std::thread([&] {
            EXPECT_TRUE(set("sk-new").ok());
            saved = true;
        });
        // Waits at most about 100 ms for the save; the expected outcome is that the save only
        // lands after the move's write.
        for (int i = 0; i < 100 && !saved.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    EXPECT_TRUE(migrate_legacy_key("sk-legacy"));
    saver.join();
    EXPECT_EQ(kr->item, "sk-new");
    EXPECT_EQ(*get(), "sk-new");
    // Two writes, with "sk-new" left in the keyring and the cache, show the move's write came
    // first and the save last.
    EXPECT_EQ(kr->writes, 2) << "the move wrote first, then the save";
}

// A real round trip through the Secret Service. The test command starts a throw-away
// gnome-keyring in a private D-Bus session and sets QUILLOMORE_TEST_KEYRING; without it this
// test never touches a keyring.
class RealKeyring : public testing::Test {
protected:
    void SetUp() override {
        // Skips instead of failing, so the suite passes where no test keyring was started.
        if (std::getenv("QUILLOMORE_TEST_KEYRING") == nullptr) GTEST_SKIP() << "no test keyring in this session";
    }
    void TearDown() override { install_accessor(nullptr); }
};

TEST_F(RealKeyring, ItemRoundTrip) {
    auto accessor = make_secret_service_accessor();
    auto opened = accessor->open(kService, kAccount);
    ASSERT_TRUE(opened) << opened.error();
    ItemHandle& item = **opened;
    (void)item.remove();

    auto missing = item.read();
    ASSERT_FALSE(missing);
    // A missing item is reported through the missing_item flag of the error, which the module
    // turns into "no key".
    EXPECT_TRUE(missing.error().missing_item) << missing.error().detail;

    ASSERT_TRUE(item.write("sk-first"));
    ASSERT_TRUE(item.write("sk-second ✓"));  // replaces, never a second item
    auto read = item.read();
    ASSERT_TRUE(read) << read.error().detail;
    EXPECT_EQ(*read, "sk-second ✓");

    // Through the module, with a fresh cache so the key is read back from the keyring.
    install_accessor(accessor);
    ASSERT_TRUE(set("sk-module"));
    // Installing the accessor again drops the module's cached key, so the get below must read the
    // keyring.
    install_accessor(accessor);
    auto got = get();
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, "sk-module");
    EXPECT_FALSE(degraded());

    ASSERT_TRUE(remove());
    auto gone = item.read();
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().missing_item);
    auto again = item.remove();
    ASSERT_FALSE(again);
    // Unlike the module's remove, the raw handle reports deleting an absent item as a missing-item
    // error.
    EXPECT_TRUE(again.error().missing_item);
}

}  // namespace
}  // namespace quillomore::keychain
