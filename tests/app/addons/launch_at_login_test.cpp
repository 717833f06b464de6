/*
 * Tests the autostart desktop entry behind launch at login. It covers where the entry file lives,
 * the exact text and mode that enable writes, and how awkward executable paths go through Exec=
 * and back. It also checks which existing entries count as enabled and that a failing enable
 * leaves an existing file as it was. Each test gets a scratch home with XDG_CONFIG_HOME pointed
 * inside it, so entry() is the path the code is expected to choose.
 */
#include "app/addons/launch_at_login.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/addons/desktop_entry_exec.hpp"
#include "core/common/atomic_file.hpp"
#include "support/pinned_env.hpp"

namespace quillomore::app {
namespace {

using testing::ScopedEnv;
using testing::ScopedHome;

class LaunchAtLoginTest : public ::testing::Test {
protected:
    ScopedHome home;
    ScopedEnv xdg{"XDG_CONFIG_HOME", (home.path() / "config").string()};

    // The entry path, name and comment are the same every time, so two instances for one
    // executable read and write the same entry.
    LaunchAtLogin for_executable(const std::string& executable) {
        return LaunchAtLogin({autostart_entry_path("app.quillomore").value(), executable, "Quillomore",
                              "Quillomore \u2014 Tray reminders that cannot be overlooked"});
    }
    std::filesystem::path entry() const { return home.path() / "config/autostart/app.quillomore.desktop"; }
    void write_entry(const std::string& text) {
        std::filesystem::create_directories(entry().parent_path());
        // Raw text is written here, bypassing enable, to set up entries the code did not make
        // itself.
        std::ofstream(entry()) << text;
    }
};

TEST_F(LaunchAtLoginTest, EntryLivesUnderXdgConfigHomeOrTheHomeFolder) {
    EXPECT_EQ(autostart_entry_path("app.quillomore").value(), entry());
    {
        // An empty XDG_CONFIG_HOME falls back to .config under the home folder.
        ScopedEnv unset_like{"XDG_CONFIG_HOME", ""};
        EXPECT_EQ(autostart_entry_path("app.quillomore").value(), home.path() / ".config/autostart/app.quillomore.desktop");
    }
    // A relative XDG_CONFIG_HOME is ignored in the same way.
    ScopedEnv relative{"XDG_CONFIG_HOME", "relative/config"};
    EXPECT_EQ(autostart_entry_path("app.quillomore").value(), home.path() / ".config/autostart/app.quillomore.desktop");
}

TEST_F(LaunchAtLoginTest, EnableIsEnabledDisable) {
    LaunchAtLogin login = for_executable("/usr/local/bin/quillomore");
    EXPECT_FALSE(login.is_enabled().value());
    ASSERT_TRUE(login.enable().ok());
    EXPECT_TRUE(login.is_enabled().value());

    const std::string text = read_whole_file(entry()).value();
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nName=Quillomore\n"
              "Comment=Quillomore \u2014 Tray reminders that cannot be overlooked\n"
              "Exec=/usr/local/bin/quillomore\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    struct stat st {};
    ASSERT_EQ(::stat(entry().c_str(), &st), 0);
    // Only the permission bits are compared: owner may read and write, everyone else may only
    // read.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    ASSERT_TRUE(login.enable().ok());  // again: still one whole entry
    EXPECT_EQ(read_whole_file(entry()).value(), text);

    ASSERT_TRUE(login.disable().ok());
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(login.is_enabled().value());
    EXPECT_TRUE(login.disable().ok());  // nothing to remove is fine
}

TEST_F(LaunchAtLoginTest, AwkwardExecutablePathsRoundTripThroughExec) {
    // Each path holds characters that an Exec value must quote or escape: spaces, quotes,
    // backslash, dollar, backtick, percent, tab, newline and shell metacharacters.
    const char* paths[] = {
        "/opt/My Apps/quillomore",
        "/opt/\"quoted\" and 'single'/quillomore",
        "/opt/a\\b/$HOME/`cmd`/100%/quillomore",
        "/opt/tab\there/new\nline/quillomore",
        "/opt/#;&|<>~*?()/quillomore",
    };
    for (const char* path : paths) {
        LaunchAtLogin login = for_executable(path);
        ASSERT_TRUE(login.enable().ok()) << path;
        EXPECT_TRUE(login.is_enabled().value()) << path;
        // A desktop reading the entry gets back exactly the path, as the only argument.
        const std::string text = read_whole_file(entry()).value();
        // 6 is the length of "\nExec=", so exec points at the value's first character, and the
        // value runs to the next newline.
        const std::size_t exec = text.find("\nExec=") + 6;
        const std::string value = text.substr(exec, text.find('\n', exec) - exec);
        EXPECT_EQ(parse_desktop_exec_value(value).value(), std::vector<std::string>{path}) << value;
        // Another executable does not count as this one's entry.
        EXPECT_FALSE(for_executable(std::string(path) + "2").is_enabled().value()) << path;
    }
    // A space puts the whole path in double quotes.
    EXPECT_EQ(desktop_exec_value({"/opt/My Apps/q"}), "\"/opt/My Apps/q\"");
    // Inside quotes, one backslash in the path becomes four in the Exec value; the C++ literal
    // shows eight.
    EXPECT_EQ(desktop_exec_value({"/opt/a\\b/q"}), "\"/opt/a\\\\\\\\b/q\"");
    // Percent is doubled, and without a space the path stays unquoted.
    EXPECT_EQ(desktop_exec_value({"/opt/100%/q"}), "/opt/100%%/q");
}

TEST_F(LaunchAtLoginTest, BrokenHiddenOrForeignEntriesReadAsDisabled) {
    const std::string ours = "Exec=/usr/local/bin/quillomore\n";
    // Each entry goes wrong in one way: another program, hidden, autostart turned off, an unclosed
    // quote, a stray backslash, no Exec, an empty Exec, no group header, the wrong group, binary
    // bytes or an empty file.
    const std::string entries[] = {
        "[Desktop Entry]\nType=Application\nExec=/usr/bin/another-program\n",
        "[Desktop Entry]\nType=Application\n" + ours + "Hidden=true\n",
        "[Desktop Entry]\nType=Application\n" + ours + "X-GNOME-Autostart-enabled=false\n",
        "[Desktop Entry]\nType=Application\nExec=\"/usr/local/bin/quillomore\n",
        "[Desktop Entry]\nType=Application\nExec=/usr/local/bin/quillomore\\q\n",
        "[Desktop Entry]\nType=Application\nName=Quillomore\n",
        "[Desktop Entry]\nExec=\n",
        "Type=Application\n" + ours,
        "[Desktop Action quit]\n" + ours,
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
        "",
    };
    LaunchAtLogin login = for_executable("/usr/local/bin/quillomore");
    for (const std::string& text : entries) {
        write_entry(text);
        const auto enabled = login.is_enabled();
        // A bad entry is not an error: the read succeeds and answers false.
        ASSERT_TRUE(enabled.ok()) << text;
        EXPECT_FALSE(*enabled) << text;
    }
    // A leading comment, CRLF line endings and Hidden=false still count as this executable's
    // entry.
    write_entry("# ours\n[Desktop Entry]\r\nType=Application\r\n" + ours + "Hidden=false\n");
    EXPECT_TRUE(login.is_enabled().value());
    // Enabling replaces a foreign entry with ours.
    write_entry("[Desktop Entry]\nExec=/usr/bin/another-program\n");
    ASSERT_TRUE(login.enable().ok());
    EXPECT_TRUE(login.is_enabled().value());
}

TEST_F(LaunchAtLoginTest, FailuresAreReportedAndLoseNothing) {
    // The autostart folder's place is taken by a file: enabling cannot create it.
    std::filesystem::create_directories(home.path() / "config");
    // A plain file at the folder's path makes folder creation fail.
    std::ofstream(home.path() / "config/autostart") << "not a folder";
    LaunchAtLogin login = for_executable("/usr/local/bin/quillomore");
    const Status enabled = login.enable();
    ASSERT_FALSE(enabled.ok());
    EXPECT_TRUE(enabled.error().starts_with("cannot create the autostart folder: ")) << enabled.error();
    // The file in the folder's place keeps its content after the failed enable.
    EXPECT_EQ(read_whole_file(home.path() / "config/autostart").value(), "not a folder");
}

}  // namespace
}  // namespace quillomore::app
