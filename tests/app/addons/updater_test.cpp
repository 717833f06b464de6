/*
 * Drives Updater end to end against two local servers: an HTTPS one trusted through the test
 * authority, and a plain-HTTP one that must never be contacted. The fixture installs an old
 * executable, makes a minisign key, and publishes a manifest and package on the HTTPS server.
 * check_and_install runs check and then download_and_install, and turns the first failure into
 * text. Refusal tests match error substrings and then call expect_untouched, which checks the
 * executable's bytes, its folder's contents and the plain server's request count.
 */
#include "app/addons/updater.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/addons/executable_replacement.hpp"
#include "app/addons/minisign_signature.hpp"
#include "app/addons/local_update_server.hpp"
#include "core/common/atomic_file.hpp"
#include "core/common/strict_json.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::app {
namespace {

namespace fs = std::filesystem;
using testing_support::MinisignKeyPair;
using testing_support::LocalUpdateServer;

// Members are built in declaration order. scratch must come first because both servers and the key
// pair create their folders under its path.
class UpdaterTest : public ::testing::Test {
protected:
    testing::ScopedHome scratch;
    LocalUpdateServer https{scratch.path() / "tls", true};
    LocalUpdateServer plain{scratch.path() / "plain", false};
    MinisignKeyPair key = testing_support::make_minisign_key_pair(scratch.path() / "keys", "project");
    fs::path executable = scratch.path() / "installed" / "quillomore";
    // old_bytes is what expect_untouched compares the executable against after every refusal.
    const std::string old_bytes = "\x7f" "ELF the running version 1.1.2\n";
    const std::string new_bytes = std::string("\x7f" "ELF version 1.2.0\n") + std::string(300000, '\x90');

    void SetUp() override {
        fs::create_directories(executable.parent_path());
        // The 0755 mode set here is what the install test later expects the replaced executable to
        // keep.
        ASSERT_TRUE(replace_file_atomically(executable, old_bytes, 0755).ok());
    }

    // Each call builds a fresh config that reads the HTTPS manifest and uses the test authority's
    // certificate as ca_file. Tests copy it and change one field to probe one rule.
    UpdaterConfig config() const {
        UpdaterConfig c;
        c.endpoints = {https.url("/updates/latest.json")};
        c.pubkey = key.public_key_base64();
        c.current_version = parse_semantic_version("1.1.2").value();
        c.executable = executable;
        c.https.ca_file = https.ca_file();
        return c;
    }

    // The .minisig text spans several lines, so it goes into the manifest Base64-encoded as a
    // single JSON string.
    static std::string manifest(const std::string& version, const std::string& url, const std::string& minisig,
                                const std::string& notes = "Faster start.") {
        return json::OrderedJson{{"version", version}, {"url", url}, {"signature", base64_encode(minisig)},
                                 {"notes", notes}}
            .dump();
    }

    // Publishes `served` at the package address, with a manifest whose signature is `minisig`.
    void publish(const std::string& version, const std::string& served, const std::string& minisig,
                 const std::string& package_path = "/packages/quillomore-1.2.0") {
        // The package is stored before the manifest that points at it. Publishing again overwrites
        // both paths, so each later case replaces the earlier one.
        https.set(package_path, served);
        https.set("/updates/latest.json", manifest(version, https.url(package_path), minisig));
    }

    // Counting directory entries catches a leftover temporary file: after a refusal the folder
    // must hold only the executable.
    void expect_untouched() const {
        EXPECT_EQ(read_whole_file(executable).value(), old_bytes);
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(executable.parent_path())) ++entries;
        EXPECT_EQ(entries, 1u) << "a temporary file was left beside the executable";
        EXPECT_EQ(plain.request_count(), 0u) << "plain HTTP was reached";
    }

    // check, then download_and_install of what it found: the first failure's text, or "".
    std::string check_and_install() const {
        const Updater updater(config());
        auto offer = updater.check();
        if (!offer) return offer.error();
        // A check that succeeds but offers nothing becomes the fixed text "no update offered",
        // which the version tests compare against.
        if (!*offer) return "no update offered";
        const Status installed = updater.download_and_install(**offer);
        return installed ? "" : installed.error();
    }
};

// Checks the offer (version and notes read from the manifest) and then the install: the new bytes
// are in place and the permission bits are still 0755.
TEST_F(UpdaterTest, InstallsANewerPackageSignedByTheProjectKey) {
    publish("1.2.0", new_bytes, key.sign(new_bytes, "quillomore 1.2.0"));
    const Updater updater(config());
    auto offer = updater.check();
    ASSERT_TRUE(offer.ok()) << offer.error();
    ASSERT_TRUE(offer->has_value());
    EXPECT_EQ((*offer)->version.text(), "1.2.0");
    EXPECT_EQ((*offer)->notes, "Faster start.");

    const Status installed = updater.download_and_install(**offer);
    ASSERT_TRUE(installed.ok()) << installed.error();
    EXPECT_EQ(read_whole_file(executable).value(), new_bytes);
    struct stat st {};
    ASSERT_EQ(::stat(executable.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(UpdaterTest, TheLegacySignatureFormVerifiesToo) {
    // Only the signature form differs from the test above; the same key, package and trusted
    // comment are used.
    publish("1.2.0", new_bytes, key.sign(new_bytes, "quillomore 1.2.0", /*legacy=*/true));
    EXPECT_EQ(check_and_install(), "");
    EXPECT_EQ(read_whole_file(executable).value(), new_bytes);
}

std::string flip_in_line(const std::string& minisig, std::size_t line, std::size_t byte) {
    std::vector<std::string> lines;
    std::istringstream in(minisig);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string raw = base64_decode(lines.at(line)).value();
    raw.at(byte) = static_cast<char>(raw.at(byte) ^ 0x01);
    lines[line] = base64_encode(raw);
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST_F(UpdaterTest, RefusesAnythingThatFailsItsChecksAndReplacesNothing) {
    // A second key made in the same folder under another name, so its files do not clash with the
    // project key's.
    const MinisignKeyPair other = testing_support::make_minisign_key_pair(scratch.path() / "keys", "other");
    const std::string good = key.sign(new_bytes, "quillomore 1.2.0");
    std::string flipped_package = new_bytes;
    // XOR with 0x20 changes one package byte while the signature still covers the unchanged bytes.
    flipped_package[1000] ^= 0x20;
    std::string altered_comment = good;
    // 16 is the length of "quillomore 1.2.0". Replacing it with text of equal length alters the
    // trusted comment without moving anything else in the signature.
    altered_comment.replace(altered_comment.find("quillomore 1.2.0"), 16, "quillomore 9.9.9");

    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* refusal;
    };
    // Every arrange step rewrites the HTTPS manifest, so each case is judged only on what it
    // publishes. Bodies left on the plain server do no harm, since no case may reach that server.
    const Case cases[] = {
        {"signed with another key", [&] { publish("1.2.0", new_bytes, other.sign(new_bytes, "quillomore 1.2.0")); },
         "update refused: the update was signed with another key than the application's"},
        {"a flipped byte in the package", [&] { publish("1.2.0", flipped_package, good); },
         "update refused: the update's signature does not match the downloaded file"},
        {"a flipped byte in the signature", [&] { publish("1.2.0", new_bytes, flip_in_line(good, 1, 40)); },
         "update refused: the update's signature does not match the downloaded file"},
        {"a flipped byte in the key id", [&] { publish("1.2.0", new_bytes, flip_in_line(good, 1, 3)); },
         "update refused: the update was signed with another key than the application's"},
        {"a flipped byte in the global signature", [&] { publish("1.2.0", new_bytes, flip_in_line(good, 3, 10)); },
         "update refused: the update signature's trusted comment does not verify"},
        {"an altered trusted comment", [&] { publish("1.2.0", new_bytes, altered_comment); },
         "update refused: the update signature's trusted comment does not verify"},
        {"a garbled signature", [&] { publish("1.2.0", new_bytes, "untrusted comment: x\nnot base64\n"); },
         "update refused: the update signature is not a minisign signature"},
        {"a package on plain HTTP",
         [&] {
             plain.set("/packages/q", new_bytes);
             https.set("/updates/latest.json", manifest("1.2.0", plain.url("/packages/q"), good));
         },
         "update 1.2.0 refused: its package is not on an https:// address"},
        {"a redirect to plain HTTP",
         [&] {
             // The manifest's package address is https, so only following the 302 would lead to
             // plain HTTP. The expected text, together with expect_untouched, shows the redirect
             // is refused rather than followed.
             plain.set("/packages/q", new_bytes);
             https.redirect("/packages/moved", plain.url("/packages/q"));
             https.set("/updates/latest.json", manifest("1.2.0", https.url("/packages/moved"), good));
         },
         "redirected away from https://"},
    };
    // expect_untouched runs after each case, so a case that left a file behind or replaced the
    // executable fails at that case, which SCOPED_TRACE names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::string refusal = check_and_install();
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        expect_untouched();
    }
}

TEST_F(UpdaterTest, NothingOlderOrEqualIsOfferedOrInstalled) {
    // Under semantic versioning, 1.1.2-rc.1 is a pre-release and ranks below 1.1.2. 1.1.2+rebuild
    // differs only in build metadata, which precedence ignores, so it counts as equal and must not
    // be offered.
    for (const char* version : {"1.1.2", "1.1.1", "1.0.9", "1.1.2-rc.1", "1.1.2+rebuild"}) {
        publish(version, new_bytes, key.sign(new_bytes, version));
        EXPECT_EQ(check_and_install(), "no update offered") << version;
        // Handed straight to the installer, it is refused before anything is fetched.
        const auto offer = parse_update_manifest(manifest(version, https.url("/packages/quillomore-1.2.0"),
                                                          key.sign(new_bytes, version)))
                               .value();
        // Taking the count before the call shows that a refusal on version alone fetches nothing
        // from the server.
        const std::size_t requests = https.request_count();
        const Status installed = Updater(config()).download_and_install(offer);
        ASSERT_FALSE(installed.ok());
        EXPECT_EQ(installed.error(), "update " + offer.version.text() +
                                         " refused: not newer than the running version 1.1.2");
        EXPECT_EQ(https.request_count(), requests);
        expect_untouched();
    }
}

TEST_F(UpdaterTest, TheManifestIsFetchedOverVerifiedHttpsOnly) {
    publish("1.2.0", new_bytes, key.sign(new_bytes, "quillomore 1.2.0"));
    UpdaterConfig over_http = config();
    plain.set("/updates/latest.json", manifest("1.2.0", https.url("/packages/quillomore-1.2.0"), "x"));
    over_http.endpoints = {plain.url("/updates/latest.json")};
    auto refused = Updater(over_http).check();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("only https:// addresses are used"), std::string::npos) << refused.error();

    // Without the test authority the server's certificate is not trusted.
    UpdaterConfig system_authorities = config();
    system_authorities.https.ca_file.clear();
    auto untrusted = Updater(system_authorities).check();
    ASSERT_FALSE(untrusted.ok());
    EXPECT_TRUE(untrusted.error().starts_with("update check failed: download of https://127.0.0.1:"))
        << untrusted.error();
    expect_untouched();
}

// An empty endpoint list gives a successful result with no offer, and the unchanged request count
// shows that no server was contacted.
TEST_F(UpdaterTest, NoUpdateServerMeansNoCheck) {
    UpdaterConfig none = config();
    none.endpoints.clear();
    const std::size_t requests = https.request_count();
    auto offer = Updater(none).check();
    ASSERT_TRUE(offer.ok());
    EXPECT_FALSE(offer->has_value());
    EXPECT_EQ(https.request_count(), requests);
}

TEST_F(UpdaterTest, BadManifestsAreReportedClearly) {
    // Only a prefix of each error is compared, because the text after it (for example the parser's
    // message for "not json") is not fixed here. The duplicated `version` key must be reported,
    // not settled by taking one of the values.
    const std::pair<const char*, const char*> bad[] = {
        {"not json", "invalid update manifest: "},
        {"[]", "invalid update manifest: not a JSON object"},
        {R"({"url":"https://x/p","signature":"eA=="})", "invalid update manifest: missing `version`"},
        {R"({"version":"1.2","url":"https://x/p","signature":"eA=="})", "invalid update manifest: invalid semantic version `1.2`"},
        {R"({"version":"1.2.0","version":"1.3.0","url":"https://x/p","signature":"eA=="})",
         "invalid update manifest: `version` given twice"},
        {R"({"version":"1.2.0","url":5,"signature":"eA=="})", "invalid update manifest: `url` is not a text"},
        {R"({"version":"1.2.0","url":"https://x/p","signature":"%%"})", "invalid update manifest: `signature` is not Base64 text"},
    };
    for (const auto& [text, prefix] : bad) {
        https.set("/updates/latest.json", text);
        auto offer = Updater(config()).check();
        ASSERT_FALSE(offer.ok()) << text;
        EXPECT_TRUE(offer.error().starts_with(prefix)) << offer.error();
    }
    expect_untouched();
}

// These calls ask about real system paths, so the expectations hold only on a host where the
// package manager installed minisign and ls.
TEST(ExecutableReplacement, PackageManagedOrUnusableExecutablesAreNotReplaced) {
    EXPECT_TRUE(is_package_managed("/usr/bin/minisign"));
    EXPECT_TRUE(is_package_managed("/bin/ls"));
    EXPECT_TRUE(is_package_managed("/usr/bin/ls"));  // dpkg knows it as /bin/ls
    EXPECT_FALSE(is_package_managed("/usr/local/bin/quillomore"));
    EXPECT_FALSE(is_package_managed("/opt/quillomore/quillomore"));

    const Status owned = check_replaceable("/usr/bin/minisign");
    ASSERT_FALSE(owned.ok());
    EXPECT_EQ(owned.error(), "updates of /usr/bin/minisign come from the system's package manager");
    // A relative path, a missing file and a directory are all expected to be refused.
    EXPECT_FALSE(check_replaceable("relative/quillomore").ok());
    EXPECT_FALSE(check_replaceable("/nonexistent/quillomore").ok());
    EXPECT_FALSE(check_replaceable("/tmp").ok());
}

}  // namespace
}  // namespace quillomore::app
