/*
 * Tests set_ai_config and get_ai_config against a scripted keyring and a settings file under a
 * private home. Values are trimmed, and the key goes to the keyring when it works. When the
 * keyring fails, the key stays in an owner-only settings file until a later save moves it. A
 * failed delete still stops the cleared key being answered, and a legacy key in the file either
 * moves into the keyring or yields to one already there. read_ai_config is checked separately for
 * its strict argument rules.
 */
#include "core/ai/ai_config.hpp"

#include <sys/stat.h>

#include "core/ai/ai_fixture.hpp"

namespace quillomore::ai {
namespace {

// Lets gtest print mismatched AiConfigResponse values as their JSON text.
inline void PrintTo(const AiConfigResponse& c, std::ostream* os) { *os << to_json(c).dump(); }

class AiConfig : public AiCommandFixture {
protected:
    // Searches the raw settings text for the field name, so any value stored under that name
    // counts.
    bool file_has_key() const { return settings_text().find("\"ai_api_key\"") != std::string::npos; }
};

TEST_F(AiConfig, SavesTrimmedValuesAndTheKeyInTheKeyring) {
    ::testing::internal::CaptureStderr();
    // The fields are enabled, base URL, key, model and default-enabled; each string carries
    // surrounding spaces to show trimming.
    auto saved = set_ai_config({true, "  https://api.example.com/v1 ", "  sk-1  ", " m-1 ", true});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(saved) << saved.error();
    const AiConfigResponse expected{true, "https://api.example.com/v1", "sk-1", "m-1", true};
    EXPECT_EQ(*saved, expected);
    EXPECT_EQ(keyring->item, "sk-1");
    // The key must live only in the keyring, never in the settings file.
    EXPECT_FALSE(file_has_key());

    const AppSettings s = read_settings();
    EXPECT_TRUE(s.ai_enabled);
    EXPECT_EQ(s.ai_base_url, "https://api.example.com/v1");
    EXPECT_EQ(s.ai_model, "m-1");
    EXPECT_TRUE(s.ai_default_enabled);

    auto got = get_ai_config();
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, expected);
    EXPECT_EQ(to_json(*got).dump(),
              R"({"enabled":true,"baseUrl":"https://api.example.com/v1","apiKey":"sk-1","model":"m-1",)"
              R"("defaultEnabled":true})");
}

TEST_F(AiConfig, EmptyRecordClearsEverythingAndRemovesTheKey) {
    ASSERT_TRUE(set_ai_config({true, "u", "sk-1", "m", true}));
    // Reading an empty JSON object gives an all-default record. Saving it turns AI off, clears the
    // strings and deletes the stored key.
    auto saved = set_ai_config(*read_ai_config(*json::parse_strict("{}")));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, AiConfigResponse{});
    EXPECT_EQ(keyring->item, std::nullopt);
    EXPECT_FALSE(file_has_key());
    EXPECT_EQ(get_ai_config().value(), AiConfigResponse{});
}

// The keyring failing to take the key, in each way it can: the key stays in the file.
class AiConfigKeyringDown : public AiConfig, public ::testing::WithParamInterface<bool> {};

TEST_P(AiConfigKeyringDown, KeyStaysInTheFileUntilTheKeyringTakesIt) {
    // true scripts an open failure and false a write failure. Either way the save succeeds, the
    // key is kept in the file, and exactly one warning goes to stderr.
    const bool cannot_open = GetParam();
    if (cannot_open) {
        keyring->open_failures.push_back("no secret service");
    } else {
        keyring->write_failures.push_back("collection is locked");
    }
    ::testing::internal::CaptureStderr();
    // The key has spaces around it and is stored trimmed in the file as well.
    auto saved = set_ai_config({true, "https://api.example.com/v1", " sk-kept ", "m", false});
    const std::string warning = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->api_key, "sk-kept");
    EXPECT_EQ(warning, cannot_open ? "Quillomore: Keychain unavailable, keeping AI key in settings file: Failed to "
                                     "open Keychain entry: no secret service\n"
                                   : "Quillomore: Keychain unavailable, keeping AI key in settings file: Keychain "
                                     "write failed: collection is locked\n");
    EXPECT_NE(settings_text().find("\"ai_api_key\": \"sk-kept\""), std::string::npos);
    // A file holding a plaintext key must be readable by its owner only: the mode bits masked with
    // 0777 must equal 0600.
    struct stat st{};
    ASSERT_EQ(::stat(settings_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Answered from the file, without asking the keyring.
    const int reads = keyring->reads;
    EXPECT_EQ(get_ai_config().value().api_key, "sk-kept");
    EXPECT_EQ(keyring->reads, reads);

    // Once the keyring works again, saving moves the key out of the file.
    ASSERT_TRUE(set_ai_config({true, "https://api.example.com/v1", "sk-kept", "m", false}));
    // The one scripted failure is spent, so this save reaches the keyring and the key leaves the
    // file.
    EXPECT_EQ(keyring->item, "sk-kept");
    EXPECT_FALSE(file_has_key());
    EXPECT_EQ(get_ai_config().value().api_key, "sk-kept");
}

// Names the two cases WriteFails (false) and CannotOpen (true) in the test output.
INSTANTIATE_TEST_SUITE_P(Ways, AiConfigKeyringDown, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CannotOpen") : std::string("WriteFails");
                         });

// Clearing the key needs a keyring delete, and here that delete fails. The command reports the
// error, yet the other fields are already saved, and the old key still in the keyring is no longer
// returned.
TEST_F(AiConfig, FailedDeleteIsAnsweredAndTheOldKeyIsNotUsed) {
    ASSERT_TRUE(set_ai_config({true, "https://api.example.com/v1", "sk-old", "m", false}));
    keyring->remove_failures.push_back("permission denied");
    auto saved = set_ai_config({false, "https://api.example.com/v1", "", "m", false});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Keychain delete failed: permission denied");
    // The other fields were saved; the key the user cleared is not answered any more.
    auto got = get_ai_config();
    ASSERT_TRUE(got) << got.error();
    EXPECT_FALSE(got->enabled);
    EXPECT_EQ(got->api_key, "");
    EXPECT_EQ(keyring->item, "sk-old");
}

// A keyring read error is not hidden behind an empty key: get fails with the keyring's message.
TEST_F(AiConfig, KeyringReadFailureFailsGet) {
    keyring->read_failures.push_back("locked");
    auto got = get_ai_config();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "Keychain read failed: locked");
}

TEST_F(AiConfig, LegacyKeyInTheFileMovesToTheKeyringOrYieldsToItsOwn) {
    // With no accessor installed, save writes the key into the settings file, as an older settings
    // file would hold it.
    keychain::install_accessor(nullptr);  // write the file while the keyring is away
    AppSettings s;
    s.ai_api_key = "sk-legacy";
    save(s);
    ASSERT_NE(settings_text().find("sk-legacy"), std::string::npos);

    // With a fresh, empty keyring, the first get moves the file's key into the keyring and removes
    // it from the file.
    keyring = testing_support::install_scripted_keyring();
    EXPECT_EQ(get_ai_config().value().api_key, "sk-legacy");
    EXPECT_EQ(keyring->item, "sk-legacy");
    EXPECT_FALSE(file_has_key());

    keychain::install_accessor(nullptr);
    save(s);
    // Second case: the keyring already holds its own key. That key wins, and the file's copy is
    // dropped without overwriting it.
    keyring = testing_support::install_scripted_keyring();
    keyring->item = "sk-own";
    EXPECT_EQ(get_ai_config().value().api_key, "sk-own");
    EXPECT_EQ(keyring->item, "sk-own");
    EXPECT_FALSE(file_has_key());
}

TEST_F(AiConfig, UnwritableSettingsFileFailsTheCommandButKeepsTheKeyringChange) {
    // A directory at the settings path makes the file write fail, yet the keyring still ends up
    // holding the new key.
    std::filesystem::create_directories(settings_path());  // a folder where the file should be
    auto saved = set_ai_config({true, "https://api.example.com/v1", "sk-1", "m", false});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().rfind("Failed to persist settings: ", 0), 0u) << saved.error();
    EXPECT_EQ(keyring->item, "sk-1");
}

TEST(ReadAiConfig, StrictArgumentReading) {
    // parse_strict is dereferenced without a check, so only valid JSON texts are passed here.
    auto read = [](const char* text) { return read_ai_config(*json::parse_strict(text)); };
    // Unknown fields such as x are ignored, and missing fields take their defaults of false or
    // empty.
    auto full = read(R"({"enabled":true,"baseUrl":"u","apiKey":"k","model":"m","defaultEnabled":true,"x":1})");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(*full, (AiConfigResponse{true, "u", "k", "m", true}));
    auto partial = read(R"({"model":"m"})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(*partial, (AiConfigResponse{false, "", "", "m", false}));

    // A duplicate key is an error rather than last-one-wins, and a wrong type yields
    // json::invalid_type's message. Null for a string field is refused, and so is a top-level
    // value that is not an object.
    EXPECT_EQ(read(R"({"model":"a","model":"b"})").error(), "duplicate field `model`");
    EXPECT_EQ(read(R"({"enabled":"yes"})").error(), json::invalid_type(*json::parse_strict("\"yes\""), "a boolean"));
    EXPECT_FALSE(read(R"({"apiKey":null})"));
    EXPECT_FALSE(read(R"("config")"));
}

}  // namespace
}  // namespace quillomore::ai
