/*
 * Tests for the settings file. write_settings serialises an AppSettings with a fixed key order,
 * two-space indent and shortest numbers. It replaces the file as a whole with mode 0600, and when
 * the fault hook refuses a write or a number is not finite, it fails and leaves the old file in
 * place. read_settings parses strictly: when any part is unusable, it answers the defaults and
 * leaves the file untouched; otherwise it clamps or normalises some fields and writes the file
 * back only when that changed something. The AI key moves from the file into the scripted keyring,
 * keyring_, when that keyring is healthy, and stays in the file while it is degraded or failing.
 */
#include "core/settings/settings_file.hpp"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/ai/ai_config.hpp"
#include "core/keychain/keychain.hpp"
#include "core/quiet_hours/quiet_hours_commands.hpp"
#include "core/settings/settings_json.hpp"
#include "core/settings/settings_fixture.hpp"

namespace quillomore {
namespace {

using SettingsFileTest = testing::DataFolderTest;

// A record with every field away from its default, and its exact file form.
AppSettings full_record() {
    // Fields are set away from their defaults, so a field the writer or reader drops or misnames
    // shows up in the comparisons.
    AppSettings s;
    s.global_shortcut = "CmdOrCtrl+Alt+R";
    s.ai_toggle_shortcut = "CmdOrCtrl+Shift+A";
    s.background_transparency = 0.5;
    s.content_transparency = 0.1 + 0.2;  // 0.30000000000000004: needs all 17 digits
    s.veil_transparency = 1.0;
    s.default_snooze_minutes = 30;
    s.quiet_hours_start = "22:00";
    s.quiet_hours_end = "07:00";
    s.quiet_hours_days = "weekdays";
    s.quiet_hours_rules = {QuietHoursRule{{"Mon", "Fri"}, {1, 15}, "22:00", "07:00"},
                           QuietHoursRule{{}, {}, "12:00", ""}};
    s.ai_enabled = true;
    s.ai_base_url = "https://api.example.test/v1";
    // With a healthy keyring, the file has no ai_api_key member at all.
    s.ai_api_key = "";
    // These two bytes are the UTF-8 form of é, which the file holds raw rather than escaped.
    s.ai_model = "model-\xC3\xA9";
    s.ai_default_enabled = true;
    s.show_snooze_count = true;
    s.accountability_mode = true;
    return s;
}

// The legacy quiet_hours_start, end and days members never appear, and 1.0 keeps its fraction
// digit.
constexpr const char* kFullRecordFile = R"({
  "global_shortcut": "CmdOrCtrl+Alt+R",
  "ai_toggle_shortcut": "CmdOrCtrl+Shift+A",
  "background_transparency": 0.5,
  "content_transparency": 0.30000000000000004,
  "veil_transparency": 1.0,
  "default_snooze_minutes": 30,
  "quiet_hours_rules": [
    {
      "days": [
        "Mon",
        "Fri"
      ],
      "dates": [
        1,
        15
      ],
      "start": "22:00",
      "end": "07:00"
    },
    {
      "days": [],
      "dates": [],
      "start": "12:00",
      "end": ""
    }
  ],
  "ai_enabled": true,
  "ai_base_url": "https://api.example.test/v1",
  "ai_model": "model-é",
  "ai_default_enabled": true,
  "show_snooze_count": true,
  "accountability_mode": true
})";

TEST_F(SettingsFileTest, WritesTheGoldenFileAndReadsItBack) {
    ASSERT_TRUE(write_settings(full_record()).ok());
    EXPECT_EQ(settings_bytes(), kFullRecordFile);

    AppSettings expected = full_record();
    // Legacy fields set in the record come back unset because the writer left them out.
    expected.quiet_hours_start.reset();  // the legacy window is never written
    expected.quiet_hours_end.reset();
    expected.quiet_hours_days.reset();
    EXPECT_EQ(read_settings(), expected);
    // Reading a file already in the written form does not rewrite it.
    EXPECT_EQ(settings_bytes(), kFullRecordFile) << "a normalised file needs no write-back";

    ASSERT_TRUE(write_settings(full_record()).ok());
    EXPECT_EQ(settings_bytes(), kFullRecordFile) << "the same record gives the same bytes";
}

TEST_F(SettingsFileTest, NumbersAreWrittenInTheirShortestForm) {
    AppSettings settings;
    settings.content_transparency = 1e16;
    settings.veil_transparency = 1e-7;
    settings.ai_model = "1e+05";  // a string keeps its text
    ASSERT_TRUE(write_settings(settings).ok());
    const std::string bytes = settings_bytes().value();
    // The default 0.38 prints as such, 1e16 and 1e-7 print with a bare exponent, and a string
    // shaped like a number keeps its quotes.
    for (const char* member : {R"("background_transparency": 0.38,)", R"("content_transparency": 1e16,)",
                               R"("veil_transparency": 1e-7,)", R"("ai_model": "1e+05",)"}) {
        EXPECT_NE(bytes.find(member), std::string::npos) << member << " in " << bytes;
    }
    const AppSettings read = read_settings();
    // The short forms read back as exactly the same doubles.
    EXPECT_EQ(read.content_transparency, 1e16);
    EXPECT_EQ(read.veil_transparency, 1e-7);
}

TEST_F(SettingsFileTest, DefaultsFileHasThirteenKeysAndFourteenWhileTheKeyringIsDegraded) {
    // The defaults give thirteen members, including an empty rule list, and no key member while
    // the keyring is healthy.
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    const std::string healthy = R"({
  "global_shortcut": "CmdOrCtrl+Shift+Space",
  "ai_toggle_shortcut": "",
  "background_transparency": 0.38,
  "content_transparency": 0.38,
  "veil_transparency": 0.38,
  "default_snooze_minutes": 5,
  "quiet_hours_rules": [],
  "ai_enabled": false,
  "ai_base_url": "",
  "ai_model": "",
  "ai_default_enabled": false,
  "show_snooze_count": false,
  "accountability_mode": false
})";
    EXPECT_EQ(settings_bytes(), healthy);

    // A failed read through the keychain marks it degraded, after which the writer keeps
    // ai_api_key in the file, here still empty.
    keyring_->fail_read = true;
    ASSERT_FALSE(keychain::get().ok());
    ASSERT_TRUE(keychain::degraded());
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    std::string degraded = healthy;
    // The key member goes between ai_base_url and ai_model.
    degraded.replace(degraded.find("  \"ai_model\""), 0, "  \"ai_api_key\": \"\",\n");
    EXPECT_EQ(settings_bytes(), degraded);
}

TEST_F(SettingsFileTest, UnusableFilesGiveTheDefaultsAndStayByteForByte) {
    const std::string shortcut = R"("global_shortcut": "Alt+K")";
    // A byte order mark, bytes outside UTF-8, trailing text or commas, a non-object or a missing
    // global_shortcut each make the whole file unusable. So do a repeated key, a fraction or a
    // float form such as 5.0 for an integer, 9223372036854775808 (one above the largest signed
    // 64-bit integer), a double that overflows, a wrong type, null outside the legacy fields, and
    // any malformed rule.
    const std::string cases[] = {
        "",
        "   ",
        "not json",
        "\xEF\xBB\xBF{" + shortcut + "}",                          // byte order mark
        "{" + shortcut + ", \"ai_model\": \"\xff\"}",                // not UTF-8
        "{" + shortcut + "} {}",                                    // text after the object
        "{" + shortcut + "}x",
        "{" + shortcut + ",}",
        "[\"Alt+K\"]",                                              // not an object
        R"({"ai_model": "m"})",                                     // no global_shortcut
        "{" + shortcut + ", " + shortcut + "}",                     // a key given twice
        "{" + shortcut + R"(, "ai_enabled": true, "ai_enabled": true})",
        "{" + shortcut + R"(, "default_snooze_minutes": 7.5})",
        "{" + shortcut + R"(, "default_snooze_minutes": 5.0})",
        "{" + shortcut + R"(, "default_snooze_minutes": 9223372036854775808})",
        "{" + shortcut + R"(, "default_snooze_minutes": "5"})",
        "{" + shortcut + R"(, "background_transparency": "0.5"})",
        "{" + shortcut + R"(, "content_transparency": 1e400})",
        "{" + shortcut + R"(, "ai_enabled": null})",                // null outside the legacy fields
        R"({"global_shortcut": null})",
        "{" + shortcut + R"(, "ai_enabled": 1})",
        "{" + shortcut + R"(, "quiet_hours_start": 2200})",
        "{" + shortcut + R"(, "quiet_hours_rules": null})",
        "{" + shortcut + R"(, "quiet_hours_rules": {}})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "22:00"}]})",  // a rule without end
        "{" + shortcut + R"(, "quiet_hours_rules": [{"end": "07:00"}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "start": "3"}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "days": null}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "days": ["Mon", 1]}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "dates": [-1]}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "dates": [4294967296]}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": "1", "end": "2", "dates": [1.5]}]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [["Mon"], [], "1", "2"]})",
        "{" + shortcut + R"(, "quiet_hours_rules": [{"start": 2200, "end": "2"}]})",
    };
    for (const std::string& bytes : cases) {
        put_settings(bytes);
        ::chmod(settings_path().c_str(), 0644);
        EXPECT_EQ(read_settings(), AppSettings{}) << bytes;
        EXPECT_EQ(settings_bytes(), bytes);
        EXPECT_EQ(settings_mode(), 0644u) << bytes;
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsKeptAsBadBeforeTheFirstWriteOverIt) {
    // The text stops inside a key, so the file cannot be read and reading answers the defaults.
    const std::string truncated = R"({"global_shortcut": "Alt+K", "default_snooze_minutes": 12, "ai_mo)";
    put_settings(truncated);
    std::filesystem::path bad = settings_path();
    bad += ".bad";
    // An existing .bad file is replaced by the first write.
    std::ofstream(bad) << "an older copy";

    AppSettings settings = read_settings();
    EXPECT_EQ(settings, AppSettings{});
    settings.default_snooze_minutes = 9;
    ::testing::internal::CaptureStderr();
    // The first write over an unreadable file copies that file's bytes to settings.json.bad with
    // mode 0600 and reports this on stderr.
    ASSERT_TRUE(write_settings(settings).ok());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Quillomore: settings.json could not be read; its contents were kept as " + bad.string() + "\n");
    EXPECT_EQ(read_whole_file(bad).value(), truncated);
    struct stat st {};
    ASSERT_EQ(::stat(bad.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The write replaced the truncated file, so the file now reads with the new value.
    EXPECT_EQ(read_settings().default_snooze_minutes, 9);

    // The file reads now: later writes leave the copy alone.
    settings.default_snooze_minutes = 10;
    ::testing::internal::CaptureStderr();
    // The file reads now, so no copy is made and nothing is printed.
    ASSERT_TRUE(write_settings(settings).ok());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_whole_file(bad).value(), truncated);
}

TEST_F(SettingsFileTest, TwoWritersAtOnceKeepBothChanges) {
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    // The AI setter has read the file and is held in its keyring write; the quiet-hours setter
    // then runs. It must wait for the first to write, or one of the two changes is lost.
    std::atomic<bool> first_in_keyring{false}, second_done{false};
    // The hook holds the AI setter inside its keyring write until the quiet-hours setter finishes.
    // The loop gives up after about 300 one-millisecond sleeps, so a quiet-hours setter that
    // correctly waits cannot hang the test.
    keyring_->on_write = [&] {
        first_in_keyring = true;
        for (int i = 0; i < 300 && !second_done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    std::thread first([] {
        ai::AiConfigResponse config;
        config.enabled = true;
        config.api_key = "sk-test";
        config.model = "m";
        EXPECT_TRUE(ai::set_ai_config(config).ok());
    });
    while (!first_in_keyring.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QuietHoursRule rule{{}, {}, "22:00", "07:00"};
    std::thread second([&] {
        // The fixture gives this test no clock, so the system clock serves; only the stored rule
        // is checked.
        EXPECT_TRUE(set_quiet_hours({rule}, SystemClock::instance()).ok());
        second_done = true;
    });
    first.join();
    second.join();
    keyring_->on_write = nullptr;
    const AppSettings stored = read_settings();
    EXPECT_EQ(stored.quiet_hours_rules, std::vector<QuietHoursRule>{rule});
    EXPECT_TRUE(stored.ai_enabled);
    EXPECT_EQ(stored.ai_model, "m");
}

TEST_F(SettingsFileTest, NoFileAndNoDataFolderGiveTheDefaultsAndWriteNothing) {
    // With no file, reading answers the defaults and creates none.
    EXPECT_EQ(read_settings(), AppSettings{});
    EXPECT_FALSE(settings_bytes().has_value());

    std::filesystem::remove_all(data_dir());
    { std::ofstream(data_dir()) << "a file where the folder belongs"; }
    EXPECT_EQ(read_settings(), AppSettings{});
    const Status written = write_settings(AppSettings{});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().rfind("Unable to create app directory: ", 0), 0u) << written.error();
}

TEST_F(SettingsFileTest, ReadingNormalisesAndWritesBackOnlyWhatChanged) {
    struct Case {
        std::string members;  // added after the shortcut
        std::string shortcut;
        bool rewritten;
        void (*expect)(AppSettings&);  // turns the defaults into the expected record
    };
    // Shortcut words such as "command" become "CmdOrCtrl" with the key's case kept, and a shortcut
    // of only separators becomes empty. background_transparency is clamped to 0.15..0.8 and
    // default_snooze_minutes to 1..240, and values at the bounds need no write-back.
    // accountability_mode is turned off unless show_snooze_count is on. Content and veil
    // transparency and a null legacy days key are taken as they stand.
    const Case cases[] = {
        {"", "command+shift+k", true, [](AppSettings& s) { s.global_shortcut = "CmdOrCtrl+shift+k"; }},
        {"", " + +", true, [](AppSettings& s) { s.global_shortcut = ""; }},
        {"", "Alt+K", false, [](AppSettings& s) { s.global_shortcut = "Alt+K"; }},
        {R"("background_transparency": 0.05)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.background_transparency = 0.15; }},
        {R"("background_transparency": 0.95)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.background_transparency = 0.8; }},
        {R"("background_transparency": 0.15)", "Alt+K", false,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.background_transparency = 0.15; }},
        {R"("background_transparency": 0.8)", "Alt+K", false,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.background_transparency = 0.8; }},
        {R"("background_transparency": 1)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.background_transparency = 0.8; }},
        {R"("default_snooze_minutes": 0)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.default_snooze_minutes = 1; }},
        {R"("default_snooze_minutes": -3)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.default_snooze_minutes = 1; }},
        {R"("default_snooze_minutes": 500)", "Alt+K", true,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.default_snooze_minutes = 240; }},
        {R"("default_snooze_minutes": 240)", "Alt+K", false,
         [](AppSettings& s) { s.global_shortcut = "Alt+K"; s.default_snooze_minutes = 240; }},
        {R"("accountability_mode": true)", "Alt+K", true, [](AppSettings& s) { s.global_shortcut = "Alt+K"; }},
        {R"("accountability_mode": true, "show_snooze_count": true)", "Alt+K", false,
         [](AppSettings& s) {
             s.global_shortcut = "Alt+K";
             s.accountability_mode = true;
             s.show_snooze_count = true;
         }},
        {R"("content_transparency": 2.0, "veil_transparency": 0.0)", "Alt+K", false,
         [](AppSettings& s) {
             s.global_shortcut = "Alt+K";
             s.content_transparency = 2.0;
             s.veil_transparency = 0.0;
         }},
        {R"("quiet_hours_start": "22:00", "quiet_hours_days": null)", "Alt+K", false,
         [](AppSettings& s) {
             s.global_shortcut = "Alt+K";
             s.quiet_hours_start = "22:00";
         }},
    };
    for (const Case& c : cases) {
        // The unknown key and the legacy keys survive only as long as nothing rewrites the file.
        const std::string bytes = R"({"global_shortcut": ")" + c.shortcut + R"(", "unknown": [1],
            "quiet_hours_end": "06:00")" + (c.members.empty() ? "" : ", " + c.members) + "}";
        put_settings(bytes);
        AppSettings expected;
        c.expect(expected);
        // The legacy end key is read into the record, even though a rewrite drops it from the
        // file.
        expected.quiet_hours_end = "06:00";
        EXPECT_EQ(read_settings(), expected) << bytes;
        if (c.rewritten) {
            AppSettings stored = expected;
            stored.quiet_hours_start.reset();
            stored.quiet_hours_end.reset();
            // serialize_settings_document gives the bytes a rewrite must produce, so the unknown
            // key does not survive a rewrite.
            EXPECT_EQ(settings_bytes(), *serialize_settings_document(stored, false)) << bytes;
        } else {
            EXPECT_EQ(settings_bytes(), bytes);
        }
    }
}

TEST_F(SettingsFileTest, ContentTransparencyOutsideTheBackgroundLimitsIsWrittenAsIs) {
    AppSettings s;
    s.content_transparency = 2.0;
    s.veil_transparency = 0.0;
    s.background_transparency = 0.01;
    s.default_snooze_minutes = 1000;
    s.accountability_mode = true;
    const AppSettings before = s;
    ASSERT_TRUE(write_settings(s).ok());
    EXPECT_EQ(s, before) << "the caller's record is not changed";
    // Reading clamps what the writer kept: background 0.01 becomes 0.15, 1000 minutes become 240,
    // and accountability_mode goes off without show_snooze_count. Content 2.0 and veil 0.0 come
    // back unchanged.
    const AppSettings back = read_settings();
    EXPECT_EQ(back.content_transparency, 2.0);
    EXPECT_EQ(back.veil_transparency, 0.0);
    EXPECT_EQ(back.background_transparency, 0.15);
    EXPECT_EQ(back.default_snooze_minutes, 240);
    EXPECT_FALSE(back.accountability_mode);
}

TEST_F(SettingsFileTest, ModeIs0600AfterEveryWriteAlsoOverAnOlder0644File) {
    put_settings(R"({"global_shortcut": "Alt+K"})");
    // An older file with mode 0644 is tightened to 0600 by the write.
    ASSERT_EQ(::chmod(settings_path().c_str(), 0644), 0);
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    EXPECT_EQ(settings_mode(), 0600u);

    const mode_t old_umask = ::umask(0);  // a permissive umask changes nothing either
    const Status again = write_settings(AppSettings{});
    ::umask(old_umask);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(settings_mode(), 0600u);
}

TEST_F(SettingsFileTest, AFailingWriteLeavesTheOldSettingsWhole) {
    AppSettings old_record;
    old_record.global_shortcut = "Alt+K";
    old_record.quiet_hours_rules = {QuietHoursRule{{"Sat"}, {}, "22:00", "07:00"}};
    ASSERT_TRUE(write_settings(old_record).ok());
    const auto old_bytes = settings_bytes();
    // Counting the folder's entries catches a temporary file left beside the settings file.
    const auto folder_entries = [&] {
        return std::distance(std::filesystem::directory_iterator(data_dir()), std::filesystem::directory_iterator());
    };
    const auto entries_before = folder_entries();

    // The disk is full once the temporary file exists.
    set_write_fault_hook_for_tests([](std::size_t) { return false; });
    AppSettings new_record = old_record;
    new_record.global_shortcut = "Alt+Shift+Q";
    new_record.quiet_hours_rules.clear();
    // The shortcut and rule changes must both be absent afterwards, so the write replaces the file
    // whole or not at all.
    const Status written = write_settings(new_record);
    set_write_fault_hook_for_tests(nullptr);

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Failed to persist settings: No space left on device");
    EXPECT_EQ(settings_bytes(), old_bytes);
    EXPECT_EQ(folder_entries(), entries_before) << "no temporary file is left behind";
    EXPECT_EQ(read_settings(), old_record);
}

TEST_F(SettingsFileTest, NonFiniteNumbersAreRefusedInsteadOfWritingAnUnreadableFile) {
    ASSERT_TRUE(write_settings(AppSettings{}).ok());
    const auto before = settings_bytes();
    AppSettings s;
    // NaN has no JSON form, so serialising fails before anything is written and the old bytes
    // remain.
    s.veil_transparency = std::numeric_limits<double>::quiet_NaN();
    const Status written = write_settings(s);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().rfind("Failed to serialize settings: ", 0), 0u) << written.error();
    EXPECT_EQ(settings_bytes(), before);
}

TEST_F(SettingsFileTest, LegacyKeyMovesIntoAHealthyKeyringOnce) {
    // With a healthy, empty keyring the legacy key is moved: the read answers an empty key, the
    // keyring holds the old one, and the rewritten file no longer has it.
    put_settings(R"({"global_shortcut": "Alt+K", "ai_api_key": "sk-legacy"})");
    const AppSettings read = read_settings();
    EXPECT_EQ(read.ai_api_key, "");
    EXPECT_EQ(keyring_->item, "sk-legacy");
    EXPECT_EQ(settings_bytes()->find("ai_api_key"), std::string::npos);
    EXPECT_FALSE(keychain::degraded());

    // The second read finds no key in the file, so the keyring is written only once.
    read_settings();
    EXPECT_EQ(keyring_->writes, 1);
}

TEST_F(SettingsFileTest, TheKeyringsOwnKeyWinsOverTheLegacyKey) {
    // When the keyring already holds a key, the file's key is dropped instead of being written
    // over it.
    keyring_->item = "sk-keyring";
    put_settings(R"({"global_shortcut": "Alt+K", "ai_api_key": "sk-legacy"})");
    EXPECT_EQ(read_settings().ai_api_key, "");
    EXPECT_EQ(keyring_->item, "sk-keyring");
    EXPECT_EQ(keyring_->writes, 0);
    EXPECT_EQ(settings_bytes()->find("ai_api_key"), std::string::npos);
}

TEST_F(SettingsFileTest, WhileTheKeyringIsDegradedTheKeyIsNeitherMovedNorDropped) {
    // A failed get marks the keychain degraded, and the read below relies on that state lasting
    // after fail_read is cleared.
    keyring_->fail_read = true;
    ASSERT_FALSE(keychain::get().ok());
    ASSERT_TRUE(keychain::degraded());
    keyring_->fail_read = false;

    // The write-back of the shortcut keeps the key in the file.
    put_settings(R"({"global_shortcut": "meta+k", "ai_api_key": "sk-legacy"})");
    // The key comes back in the record, the keyring is not written, and the write-back for
    // "meta+k" keeps the key beside the normalised shortcut.
    const AppSettings read = read_settings();
    EXPECT_EQ(read.ai_api_key, "sk-legacy");
    EXPECT_FALSE(keyring_->item.has_value());
    EXPECT_NE(settings_bytes()->find(R"("ai_api_key": "sk-legacy")"), std::string::npos);
    EXPECT_NE(settings_bytes()->find(R"("global_shortcut": "CmdOrCtrl+k")"), std::string::npos);
}

TEST_F(SettingsFileTest, AFailedMoveKeepsTheKeyInTheFile) {
    struct Case {
        const char* name;
        void (*script)(testing::ScriptedKeyringState&);
    };
    const Case cases[] = {
        {"read fails", [](testing::ScriptedKeyringState& k) { k.fail_read = true; }},
        {"write fails", [](testing::ScriptedKeyringState& k) { k.fail_write = true; }},
        // Opening fails without marking the keyring degraded; the key must survive anyway.
        {"open fails", [](testing::ScriptedKeyringState& k) { k.fail_open = true; }},
    };
    // Each case starts from a fresh keyring state and a new accessor, then scripts one failure.
    // "command+k" forces a write-back, and that write-back has to keep the key.
    for (const Case& c : cases) {
        *keyring_ = {};
        keychain::install_accessor(std::make_shared<testing::ScriptedKeyring>(keyring_));
        c.script(*keyring_);
        put_settings(R"({"global_shortcut": "command+k", "ai_api_key": "sk-legacy"})");
        EXPECT_EQ(read_settings().ai_api_key, "sk-legacy") << c.name;
        EXPECT_NE(settings_bytes()->find(R"("ai_api_key": "sk-legacy")"), std::string::npos) << c.name;

        // After a restart with the keyring back, the next read moves it.
        *keyring_ = {};
        keychain::install_accessor(std::make_shared<testing::ScriptedKeyring>(keyring_));
        EXPECT_EQ(read_settings().ai_api_key, "") << c.name;
        EXPECT_EQ(keyring_->item, "sk-legacy") << c.name;
        EXPECT_EQ(settings_bytes()->find("ai_api_key"), std::string::npos) << c.name;
    }
}

}  // namespace
}  // namespace quillomore
