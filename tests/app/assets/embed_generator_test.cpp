// The build-time generator, run as the build runs it, on page folders of the tests' own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "page_folder_support.hpp"

// Declared so that posix_spawn can hand the child the test's own environment.
extern char** environ;

namespace quillomore::assets {
namespace {

using testing::openssl_sha256_source;
using testing::read_file;
using testing::ScopedFolder;
using testing::write_file;

struct GeneratorRun {
    // Stays -1 when spawning fails or the child did not exit normally.
    int exit_status = -1;
    std::string output;  // the generated source; empty when none was written
    std::string errors;  // standard error
};

// Runs the generator with the page folder and output path as arguments and sends its standard
// error to a file in `work`. The old output is deleted first, so a run that writes nothing leaves
// output empty instead of holding the previous table.
GeneratorRun run_generator(const std::filesystem::path& page_dir, const std::filesystem::path& work) {
    const std::filesystem::path output = work / "table.cpp";
    const std::filesystem::path errors = work / "stderr.txt";
    std::filesystem::remove(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is opened with O_TRUNC, so the error file holds only this run's text.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = QUILLOMORE_EMBED_ASSETS_PATH;
    std::string page_arg = page_dir.string();
    std::string output_arg = output.string();
    // posix_spawn takes mutable char* arguments, so owned strings supply the pointers through
    // data().
    char* argv[] = {program.data(), page_arg.data(), output_arg.data(), nullptr};
    pid_t pid = 0;
    GeneratorRun run;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (std::filesystem::exists(output)) run.output = read_file(output);
    run.errors = read_file(errors);
    return run;
}

// Collects every quoted 'sha256-...' token in source order, so a script hashed twice would show up
// as a repeated entry.
std::vector<std::string> hashes_in(const std::string& source) {
    const std::regex hash(R"re('sha256-[A-Za-z0-9+/=]+')re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(source.begin(), source.end(), hash), end; it != end; ++it) found.push_back(it->str());
    return found;
}

// A page with one external module script, one stylesheet and one inline style. Only the script is
// expected to yield a hash.
const std::string k_page =
    "<!doctype html><html lang=\"en\"><head>"
    "<style nonce=\"__QUILLOMORE_STYLE_NONCE__\">html { margin: 0; }</style>"
    "<script type=\"module\" crossorigin src=\"/assets/app.js\"></script>"
    "<link rel=\"stylesheet\" href=\"/assets/app.css\"></head><body><div id=\"root\"></div></body></html>";

class EmbedGenerator : public ::testing::Test {
protected:
    void write_page(const std::map<std::string, std::string>& files) {
        for (const auto& [path, bytes] : files) write_file(page_.path() / path, bytes);
    }
    GeneratorRun run() { return run_generator(page_.path(), work_.path()); }

    ScopedFolder page_;
    ScopedFolder work_;
};

// Exactly one hash, equal to openssl's hash of the script, and all three file paths appear quoted
// in the output. Changing one character of the script must change the recorded hash.
TEST_F(EmbedGenerator, RecordsTheScriptsHashAndAnyChangeToTheScriptChangesIt) {
    const std::string script = "document.getElementById('root').textContent = 'one';\n";
    write_page({{"index.html", k_page}, {"assets/app.js", script}, {"assets/app.css", "body { color: red; }"}});
    const GeneratorRun first = run();
    ASSERT_EQ(first.exit_status, 0) << first.errors;
    EXPECT_EQ(hashes_in(first.output), std::vector<std::string>{openssl_sha256_source(script)});
    for (const char* path : {"\"/index.html\"", "\"/assets/app.js\"", "\"/assets/app.css\""}) {
        EXPECT_NE(first.output.find(path), std::string::npos) << path;
    }

    std::string changed = script;
    changed[changed.find("one")] = 'O';
    write_file(page_.path() / "assets/app.js", changed);
    const GeneratorRun second = run();
    ASSERT_EQ(second.exit_status, 0) << second.errors;
    EXPECT_EQ(hashes_in(second.output), std::vector<std::string>{openssl_sha256_source(changed)});
    EXPECT_NE(hashes_in(second.output), hashes_in(first.output));
}

// The commented-out script is skipped, and uppercase, single-quoted and unquoted src values all
// count. './assets/a.js' and '/assets/a.js' name the same file, so the result is one hash for a,
// then one for b.
TEST_F(EmbedGenerator, ResolvesRelativeSourcesAndHashesEachScriptOnce) {
    write_page({{"index.html",
                 "<html><head><!-- <script src=\"/gone.js\"></script> -->"
                 "<SCRIPT type=module src='./assets/a.js'></SCRIPT>"
                 "<script src=assets/b.js></script><script src=\"/assets/a.js\"></script></head></html>"},
                {"assets/a.js", "a()"},
                {"assets/b.js", "b()"}});
    const GeneratorRun result = run();
    ASSERT_EQ(result.exit_status, 0) << result.errors;
    EXPECT_EQ(hashes_in(result.output),
              (std::vector<std::string>{openssl_sha256_source("a()"), openssl_sha256_source("b()")}));
}

// Each case gets its own page folder but shares the work folder. Because run_generator deletes the
// old table first, empty output shows that this run wrote none. The cause must appear on exactly
// one line of standard error.
TEST_F(EmbedGenerator, RefusesAFolderItCannotServeSafelyAndWritesNothing) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* cause;  // part of the one error line
    } cases[] = {
        {"no page", {{"assets/app.js", "x"}}, "holds no index.html"},
        {"inline script", {{"index.html", "<script>alert(1)</script>"}}, "inline <script>"},
        {"missing script", {{"index.html", "<script src=\"/assets/gone.js\"></script>"}}, "/assets/gone.js"},
        {"remote script", {{"index.html", "<script src=\"https://example.org/a.js\"></script>"}}, "outside its folder"},
        {"escaping script", {{"index.html", "<script src=\"../a.js\"></script>"}}, "outside its folder"},
        {"script with a query", {{"index.html", "<script src=\"/a.js?v=2\"></script>"}, {"a.js", "x"}}, "query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedFolder page;
        for (const auto& [path, bytes] : c.files) write_file(page.path() / path, bytes);
        const GeneratorRun result = run_generator(page.path(), work_.path());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(result.output.empty());
        EXPECT_NE(result.errors.find(c.cause), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    // A page folder that does not exist is reported differently from one that lacks index.html.
    const GeneratorRun missing = run_generator(page_.path() / "absent", work_.path());
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_NE(missing.errors.find("no page folder"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace quillomore::assets
