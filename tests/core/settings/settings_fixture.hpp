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
#include "core/settings/settings_json.hpp"

namespace quillomore {

// Readable test failures: the record in its file form plus the legacy fields.
inline void PrintTo(const AppSettings& s, std::ostream* os) {
    auto text = serialize_settings_document(s, true);
    *os << (text ? *text : "<unwritable: " + text.error() + ">");
    *os << " legacy(" << s.quiet_hours_start.value_or("-") << ", " << s.quiet_hours_end.value_or("-") << ", "
        << s.quiet_hours_days.value_or("-") << ")";
}

}  // namespace quillomore

namespace quillomore::testing {

// The keyring as a few switches: what the item holds and which operations fail.
struct ScriptedKeyringState {
    std::optional<std::string> item;
    bool fail_open = false;
    bool fail_read = false;
    bool fail_write = false;
    int writes = 0;
};

class ScriptedKeyring final : public keychain::Accessor {
public:
    explicit ScriptedKeyring(std::shared_ptr<ScriptedKeyringState> state) : state_(std::move(state)) {}

    Result<std::unique_ptr<keychain::ItemHandle>, std::string> open(std::string_view, std::string_view) override {
        if (state_->fail_open) return err("no secret service");
        return std::unique_ptr<keychain::ItemHandle>(std::make_unique<Handle>(state_));
    }

private:
    class Handle final : public keychain::ItemHandle {
    public:
        explicit Handle(std::shared_ptr<ScriptedKeyringState> state) : state_(std::move(state)) {}
        Result<std::string, keychain::AccessError> read() override {
            if (state_->fail_read) return err(keychain::AccessError{false, "locked"});
            if (!state_->item) return err(keychain::AccessError{true, "missing"});
            return *state_->item;
        }
        Result<void, keychain::AccessError> write(const std::string& secret) override {
            if (state_->fail_write) return err(keychain::AccessError{false, "locked"});
            ++state_->writes;
            state_->item = secret;
            return {};
        }
        Result<void, keychain::AccessError> remove() override {
            if (!state_->item) return err(keychain::AccessError{true, "missing"});
            state_->item.reset();
            return {};
        }

    private:
        std::shared_ptr<ScriptedKeyringState> state_;
    };

    std::shared_ptr<ScriptedKeyringState> state_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("HOME")) old_home_ = old;
        char pattern[] = "/tmp/quillomore-home-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        ::setenv("HOME", home_.c_str(), 1);
        std::filesystem::create_directories(data_dir());
        keyring_ = std::make_shared<ScriptedKeyringState>();
        keychain::install_accessor(std::make_shared<ScriptedKeyring>(keyring_));
    }

    void TearDown() override {
        set_write_fault_hook_for_tests(nullptr);
        keychain::install_accessor(nullptr);
        if (old_home_) {
            ::setenv("HOME", old_home_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::error_code ignored;
        std::filesystem::permissions(home_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(home_, ignored);
    }

    std::filesystem::path data_dir() const { return home_ / ".quillomore"; }
    std::filesystem::path settings_path() const { return data_dir() / "settings.json"; }

    void put_settings(const std::string& bytes) const {
        std::ofstream(settings_path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::optional<std::string> settings_bytes() const {
        std::ifstream in(settings_path(), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    mode_t settings_mode() const {
        struct stat st {};
        EXPECT_EQ(::stat(settings_path().c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::filesystem::path home_;
    std::optional<std::string> old_home_;
    std::shared_ptr<ScriptedKeyringState> keyring_;
};

}  // namespace quillomore::testing
