/*
 * Gives the AI command tests a fixture with a private home for the settings file and a UTC time
 * zone. A fresh scripted keyring is installed before each test, and the keyring accessor is
 * removed after it. Helpers read the raw settings text and save settings, asserting that the write
 * works.
 */
#pragma once
// A private HOME and a scripted keyring for the AI commands, which read the settings file and
// the keyring on every call.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/ai/ai_failure.hpp"
#include "core/ai/reply_coercion.hpp"
#include "core/common/atomic_file.hpp"
#include "core/keychain/keychain.hpp"
#include "core/keychain/scripted_keyring.hpp"
#include "core/paths/app_data_dir.hpp"
#include "core/settings/settings_file.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::ai {

// These printers let gtest failures show an AiFailure's message and optional diagnostic, or a
// parse reply's title and due time.
inline void PrintTo(const AiFailure& f, std::ostream* os) {
    *os << "AiFailure{" << f.message << " | " << f.diagnostic.value_or("<none>") << "}";
}
inline void PrintTo(const AiParseResponse& r, std::ostream* os) { *os << "{" << r.title << " | " << r.due_at_iso << "}"; }

class AiCommandFixture : public ::testing::Test {
protected:
    void SetUp() override { keyring = testing_support::install_scripted_keyring(); }
    void TearDown() override { keychain::install_accessor(nullptr); }

    std::filesystem::path settings_path() const { return home.path() / ".quillomore" / "settings.json"; }
    std::string settings_text() const {
        auto text = read_whole_file(settings_path());
        // A missing or unreadable file reads as empty text, so a check for no key in the file also
        // holds when there is no file.
        return text ? *text : std::string();
    }
    // An ASSERT inside a void helper only ends this helper, not the calling test.
    void save(const AppSettings& s) { ASSERT_TRUE(write_settings(s)); }

    quillomore::testing::ScopedHome home;
    quillomore::testing::ScopedTimeZone zone{"UTC"};
    std::shared_ptr<testing_support::ScriptedKeyringState> keyring;
};

}  // namespace quillomore::ai
