/*
 * Gives settings tests a fixture with a data folder under a private HOME and a keychain routed to
 * a scripted keyring whose shared state the test keeps. SetUp builds these in order and TearDown
 * undoes them in reverse. The PrintTo overload makes failing AppSettings comparisons show the
 * serialised record and the quiet-hours fields.
 */
#pragma once
// A private HOME with an empty data folder, and a scripted keyring, for tests of the files
// in the data folder. HOME is restored afterwards.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/common/atomic_file.hpp"
#include "core/keychain/keychain.hpp"
#include "core/settings/app_settings.hpp"
#include "core/keychain/scripted_keyring.hpp"
#include "core/settings/settings_json.hpp"
#include "support/pinned_env.hpp"

namespace quillomore {

// Readable test failures: the record in its file form plus the legacy fields.
inline void PrintTo(const AppSettings& s, std::ostream* os) {
    // gtest finds this through argument-dependent lookup; if serialisation fails, the error text
    // is printed in place of the record, so even an unwritable value gives a readable failure.
    auto text = serialize_settings_document(s, true);
    *os << (text ? *text : "<unwritable: " + text.error() + ">");
    *os << " legacy(" << s.quiet_hours_start.value_or("-") << ", " << s.quiet_hours_end.value_or("-") << ", "
        << s.quiet_hours_days.value_or("-") << ")";
}

}  // namespace quillomore

namespace quillomore::testing {

using ScriptedKeyringState = testing_support::ScriptedKeyringState;
using ScriptedKeyring = testing_support::ScriptedKeyring;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // home_ must exist first because data_dir() reads it. The keyring state is held here as
        // well as by the installed accessor, so a test scripts and inspects the same keyring the
        // code under test uses.
        home_.emplace();
        std::filesystem::create_directories(data_dir());
        keyring_ = std::make_shared<ScriptedKeyringState>();
        keychain::install_accessor(std::make_shared<ScriptedKeyring>(keyring_));
    }

    void TearDown() override {
        // The fault hook and accessor are cleared before home_ is reset, so neither a hook left by
        // a failed test nor the scripted keyring reaches the next test.
        set_write_fault_hook_for_tests(nullptr);
        keychain::install_accessor(nullptr);
        home_.reset();
    }

    std::filesystem::path data_dir() const { return home_->path() / ".quillomore"; }
    std::filesystem::path settings_path() const { return data_dir() / "settings.json"; }

    void put_settings(const std::string& bytes) const {
        std::ofstream(settings_path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Returns nullopt when the file cannot be opened, as when nothing has been written yet.
    std::optional<std::string> settings_bytes() const {
        std::ifstream in(settings_path(), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Keeps the permission, setuid, setgid and sticky bits. A failed stat is reported but the test
    // goes on with the zeroed struct, so the mode then reads 0.
    mode_t settings_mode() const {
        struct stat st {};
        EXPECT_EQ(::stat(settings_path().c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::optional<ScopedHome> home_;
    std::shared_ptr<ScriptedKeyringState> keyring_;
};

}  // namespace quillomore::testing
