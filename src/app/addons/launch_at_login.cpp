/*
 * Keeps an XDG autostart entry for the application. enable writes a fixed [Desktop Entry] text
 * holding the name, comment and executable; disable deletes the file; is_enabled reads the file
 * back with a small line parser and decides whether the entry is present, switched on and starting
 * the configured executable. autostart_entry_path works out where the file lives. The three
 * methods act on the same settings path and keep no other state, so they may be called in any
 * order.
 */
#include "app/addons/launch_at_login.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "app/addons/desktop_entry_exec.hpp"
#include "core/common/atomic_file.hpp"

namespace quillomore::app {
namespace {

// Only keys under this exact group header are read, and the header must match the whole line once
// any trailing carriage return is removed.
constexpr std::string_view kGroup = "[Desktop Entry]";

std::string strip_line_end(std::string line) {
    // Drops the carriage return of CRLF files, so a header line ending in \r still equals kGroup.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A line break becomes the two characters backslash-n and each backslash is doubled, so a
// multi-line name or comment cannot start a new key line of its own.
std::string escape_for_line(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// The value of `key` in the main group, taken as written (the last one when repeated is
// not allowed by the format; the first one wins here).
struct EntryKeys {
    bool has_group = false;
    std::optional<std::string> exec;
    std::optional<std::string> hidden;
    std::optional<std::string> gnome_enabled;
};

// Skips blank lines and lines starting with '#'. A header line turns in_group on only for the
// exact main group, so keys in any other group are ignored, and a repeated main group header turns
// reading back on. For the line "Exec = /usr/bin/q" the key loses its trailing spaces and the
// value its leading ones, giving the key Exec and the value "/usr/bin/q".
EntryKeys read_entry_keys(const std::string& text) {
    EntryKeys keys;
    std::istringstream in(text);
    std::string line;
    bool in_group = false;
    while (std::getline(in, line)) {
        line = strip_line_end(std::move(line));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_group = line == kGroup;
            keys.has_group = keys.has_group || in_group;
            continue;
        }
        if (!in_group) continue;
        const std::size_t eq = line.find('=');
        // A line without '=' is skipped rather than failing the whole entry.
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        auto set_once = [&](std::optional<std::string>& slot) {
            if (!slot) slot = value;
        };
        if (key == "Exec") set_once(keys.exec);
        if (key == "Hidden") set_once(keys.hidden);
        if (key == "X-GNOME-Autostart-enabled") set_once(keys.gnome_enabled);
    }
    return keys;
}

}  // namespace

// An absolute XDG_CONFIG_HOME is used as it is. Otherwise the home folder comes from a non-empty
// HOME, then from the password database entry for the real user id. With HOME=/home/u and
// identifier app.q, the result is /home/u/.config/autostart/app.q.desktop.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier) {
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw != nullptr ? pw->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] == '\0') return err("no home folder to keep the autostart entry in");
        config = std::filesystem::path(home) / ".config";
    }
    return config / "autostart" / (identifier + ".desktop");
}

Result<bool> LaunchAtLogin::is_enabled() const {
    std::error_code ec;
    // The error_code form lets a missing file read as disabled, while a failure to look, such as a
    // permission error, is reported.
    if (!std::filesystem::exists(settings_.entry_path, ec)) {
        if (ec) return err("cannot look for the autostart entry: " + ec.message());
        return false;
    }
    auto text = read_whole_file(settings_.entry_path);
    if (!text) return err("cannot read the autostart entry: " + text.error());
    const EntryKeys keys = read_entry_keys(*text);
    if (!keys.has_group || !keys.exec) return false;
    // The entry is switched off only when Hidden is exactly "true" or X-GNOME-Autostart-enabled is
    // exactly "false"; any other spelling counts as on.
    if (keys.hidden && *keys.hidden == "true") return false;
    if (keys.gnome_enabled && *keys.gnome_enabled == "false") return false;
    auto args = parse_desktop_exec_value(*keys.exec);
    if (!args || args->empty()) return false;
    // The first Exec argument and the executable path are compared as plain strings, so the same
    // file written as another path, through a symlink for example, reads as another program's
    // entry.
    return args->front() == settings_.executable.string();
}

Status LaunchAtLogin::enable() const {
    std::error_code ec;
    std::filesystem::create_directories(settings_.entry_path.parent_path(), ec);
    if (ec) return err("cannot create the autostart folder: " + ec.message());
    std::string entry;
    entry += std::string(kGroup) + "\n";
    entry += "Type=Application\n";
    entry += "Name=" + escape_for_line(settings_.name) + "\n";
    entry += "Comment=" + escape_for_line(settings_.comment) + "\n";
    entry += "Exec=" + desktop_exec_value({settings_.executable.string()}) + "\n";
    entry += "Terminal=false\n";
    entry += "X-GNOME-Autostart-enabled=true\n";
    // The whole entry is written in one replacement with mode 0644, so any existing entry, ours or
    // not, is overwritten.
    if (Status written = replace_file_atomically(settings_.entry_path, entry, 0644); !written) {
        return err("cannot write the autostart entry: " + written.error());
    }
    return {};
}

Status LaunchAtLogin::disable() const {
    // A missing file already means disabled, so ENOENT counts as success; errno is read right
    // after unlink, before any other call can change it.
    if (::unlink(settings_.entry_path.c_str()) != 0 && errno != ENOENT) {
        return err(std::string("cannot remove the autostart entry: ") + std::strerror(errno));
    }
    return {};
}

}  // namespace quillomore::app
