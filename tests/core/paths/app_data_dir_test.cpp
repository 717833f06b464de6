// The data folder and the one-time moves of the legacy names, in a private HOME.

#include "core/paths/app_data_dir.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "core/task/task_test_support.hpp"

namespace quillomore::paths {
namespace {

namespace fs = std::filesystem;
using task::testing::TempHome;

// Binary mode and truncation give the file exactly `content`.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Returns an empty string when the file cannot be opened.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below `root`, relative, sorted, as one text.
std::string tree(const fs::path& root) {
    // Sorting makes the text independent of directory order; each entry ends with ";", so an empty
    // tree gives "".
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        entries.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& e : entries) out += e + ";";
    return out;
}

class AppDataDir : public ::testing::Test {
protected:
    fs::path dir() const { return home_.path() / ".quillomore"; }
    fs::path legacy() const { return home_.path() / ".vospel"; }

    // Calls app_data_dir and answers (path or error text, what it wrote to standard error).
    std::pair<std::string, std::string> call() {
        ::testing::internal::CaptureStderr();
        // Standard error is captured around the call so a test can check what was printed as well
        // as the answer.
        auto answer = app_data_dir();
        std::string printed = ::testing::internal::GetCapturedStderr();
        // Errors get an "error: " prefix so one string carries either outcome.
        return {answer.ok() ? answer->string() : "error: " + answer.error(), printed};
    }

    TempHome home_;
};

TEST_F(AppDataDir, CreatesTheFolderOnceAndAnswersIt) {
    auto [first, printed] = call();
    EXPECT_EQ(first, dir().string());
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(fs::is_directory(dir()));
    EXPECT_EQ(tree(home_.path()), ".quillomore;");

    write_file(dir() / "settings.json", "{}");
    // The second call finds the folder in place and changes nothing, including the file written
    // into it.
    auto [second, printed_again] = call();
    EXPECT_EQ(second, dir().string());
    EXPECT_EQ(printed_again, "");
    EXPECT_EQ(tree(home_.path()), ".quillomore;.quillomore/settings.json;");
}

TEST_F(AppDataDir, MovesTheLegacyFolderAndDatabaseIntoPlace) {
    fs::create_directory(legacy());
    write_file(legacy() / "vospel.db", "tasks");
    write_file(legacy() / "settings.json", "{\"a\":1}");

    auto [answer, printed] = call();
    EXPECT_EQ(answer, dir().string());
    EXPECT_EQ(printed, "");
    // The legacy folder is gone, its database now carries the new name, and settings.json moved
    // along unchanged.
    EXPECT_EQ(tree(home_.path()), ".quillomore;.quillomore/quillomore.db;.quillomore/settings.json;");
    EXPECT_EQ(read_file(dir() / "quillomore.db"), "tasks");
    EXPECT_EQ(read_file(dir() / "settings.json"), "{\"a\":1}");
}

TEST_F(AppDataDir, LeavesLegacyNamesAloneWhenTheNewOnesExist) {
    fs::create_directory(dir());
    write_file(dir() / "quillomore.db", "new");
    write_file(dir() / "vospel.db", "old");
    fs::create_directory(legacy());
    write_file(legacy() / "vospel.db", "older");

    auto [answer, printed] = call();
    EXPECT_EQ(answer, dir().string());
    EXPECT_EQ(printed, "");
    // With the new folder present, neither the legacy folder nor the old database inside the new
    // folder is touched, because quillomore.db already exists.
    EXPECT_EQ(tree(home_.path()),
              ".quillomore;.quillomore/quillomore.db;.quillomore/vospel.db;.vospel;.vospel/vospel.db;");
    EXPECT_EQ(read_file(dir() / "quillomore.db"), "new");
    EXPECT_EQ(read_file(dir() / "vospel.db"), "old");
    EXPECT_EQ(read_file(legacy() / "vospel.db"), "older");
}

TEST_F(AppDataDir, MovesALegacyDatabaseInsideTheNewFolder) {
    fs::create_directory(dir());
    write_file(dir() / "vospel.db", "old");
    auto [answer, printed] = call();
    EXPECT_EQ(answer, dir().string());
    // Inside the new folder the old database is renamed when no quillomore.db exists yet.
    EXPECT_EQ(tree(home_.path()), ".quillomore;.quillomore/quillomore.db;");
    EXPECT_EQ(read_file(dir() / "quillomore.db"), "old");
}

TEST_F(AppDataDir, PlainFileInTheWayIsACreationError) {
    write_file(dir(), "not a folder");
    auto [answer, printed] = call();
    // The message starts with a fixed prefix and must carry a detail after it (next check);
    // nothing goes to standard error.
    EXPECT_EQ(answer.rfind("error: Unable to create app directory: ", 0), 0u) << answer;
    EXPECT_GT(answer.size(), std::string("error: Unable to create app directory: ").size());
    EXPECT_EQ(printed, "");
    // The file in the way is left as it was.
    EXPECT_EQ(read_file(dir()), "not a folder");
}

TEST_F(AppDataDir, FailedLegacyMoveIsReportedOnceOnStandardError) {
    // A dangling link under the new name: the folder cannot be read, so the move is tried,
    // and renaming a folder onto a link fails.
    fs::create_directory(legacy());
    write_file(legacy() / "vospel.db", "keep");
    fs::create_symlink(home_.path() / "missing-target", dir());

    auto [answer, printed] = call();
    EXPECT_EQ(printed.rfind("Quillomore: could not migrate ~/.vospel to ~/.quillomore: ", 0), 0u) << printed;
    // The migration failure is printed exactly once, as one line ending in a newline, and the call
    // still ends in the creation error.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
    EXPECT_EQ(printed.back(), '\n');
    EXPECT_EQ(answer.rfind("error: Unable to create app directory: ", 0), 0u) << answer;
    // The failed move leaves the legacy database in place.
    EXPECT_EQ(read_file(legacy() / "vospel.db"), "keep");
}

TEST_F(AppDataDir, EmptyHomeFallsBackToThePasswordDatabase) {
    // With HOME set but empty, home_dir must still find a non-empty home, and it differs from the
    // private one.
    setenv("HOME", "", 1);
    auto home = home_dir();
    ASSERT_TRUE(home.ok()) << home.error();
    EXPECT_FALSE(home->empty());
    EXPECT_NE(*home, home_.path());
}

}  // namespace
}  // namespace quillomore::paths
