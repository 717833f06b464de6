/*
 * Holds the fixed capability lists the application declares and turns them into a table from
 * framework command key to the grants allowing it, plus the URL opener's scope. The permission
 * names are checked at compile time. resolve_permissions converts each one to its command key, and
 * url_in_scope matches addresses against trailing-star patterns.
 */
#include "app/context/permission_table.hpp"

#include <algorithm>
#include <array>

namespace quillomore::app {
namespace {

constexpr std::string_view kMainWindow = "main";

// Only what the page calls: event subscriptions, launch at login, the update flow, restart
// after an update and opening links in the browser.
constexpr std::array<std::string_view, 2> kDefaultPermissions = {"event:allow-listen", "event:allow-unlisten"};
constexpr std::array<std::string_view, 5> kDesktopPermissions = {
    "autostart:allow-is-enabled", "autostart:allow-enable", "autostart:allow-disable", "opener:allow-open-url",
    "process:allow-restart"};
constexpr std::array<std::string_view, 2> kUpdaterPermissions = {"updater:allow-check",
                                                                 "updater:allow-download-and-install"};
constexpr std::array<std::string_view, 4> kOpenerScope = {"mailto:*", "tel:*", "http://*", "https://*"};

// A word is lowercase letters and hyphens, not empty, with no hyphen at either end: "open-url"
// passes, "-x" and "Open" fail.
constexpr bool is_lower_word(std::string_view s) {
    if (s.empty() || s.front() == '-' || s.back() == '-') return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || c == '-')) return false;
    }
    return true;
}

// Needs "<word>:allow-<word>"; substr(6) drops the six characters of "allow-", so
// "event:allow-listen" checks "event" and "listen".
constexpr bool is_permission_identifier(std::string_view p) {
    const std::size_t colon = p.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view rest = p.substr(colon + 1);
    return is_lower_word(p.substr(0, colon)) && rest.starts_with("allow-") && is_lower_word(rest.substr(6));
}

template <std::size_t N>
constexpr bool all_permission_identifiers(const std::array<std::string_view, N>& list) {
    for (std::string_view p : list) {
        if (!is_permission_identifier(p)) return false;
    }
    return true;
}

// A malformed entry in any of the three lists stops the build here, so every declared permission
// has the colon and "allow-" prefix that command_key_for_permission slices past.
static_assert(all_permission_identifiers(kDefaultPermissions));
static_assert(all_permission_identifiers(kDesktopPermissions));
static_assert(all_permission_identifiers(kUpdaterPermissions));

template <std::size_t N>
std::vector<std::string> strings(const std::array<std::string_view, N>& list) {
    return {list.begin(), list.end()};
}

}  // namespace

const std::vector<PermissionGrant>* PermissionTable::find(std::string_view key) const {
    const auto it = commands.find(key);
    return it == commands.end() ? nullptr : &it->second;
}

std::vector<Capability> declared_capabilities() {
    const std::vector<std::string> main_only{std::string(kMainWindow)};
    return {
        Capability{"default", "Event subscriptions of the main window.", true, main_only, strings(kDefaultPermissions)},
        Capability{"desktop-capability", "Launch at login, opening links in the browser and restarting after an update.",
                   true, main_only, strings(kDesktopPermissions)},
        Capability{"updater", "Lets the main window check for, download and install signed updates.", true, main_only,
                   strings(kUpdaterPermissions)},
    };
}

std::string command_key_for_permission(std::string_view permission) {
    const std::size_t colon = permission.find(':');
    // Example: "opener:allow-open-url" skips the colon and "allow-" to get "open-url", which
    // becomes "open_url", giving "plugin:opener|open_url".
    std::string command(permission.substr(colon + 1 + std::string_view("allow-").size()));
    std::replace(command.begin(), command.end(), '-', '_');
    return "plugin:" + std::string(permission.substr(0, colon)) + "|" + command;
}

PermissionTable resolve_permissions(const std::vector<Capability>& capabilities) {
    PermissionTable table;
    for (const Capability& capability : capabilities) {
        for (const std::string& permission : capability.permissions) {
            // operator[] creates the key on first use, so a permission listed by two capabilities
            // gets two grants under one command.
            table.commands[command_key_for_permission(permission)].push_back(
                PermissionGrant{capability.local, capability.windows});
        }
    }
    table.opener_scope.allow = strings(kOpenerScope);
    return table;
}

bool url_in_scope(const UrlScope& scope, std::string_view url) {
    // A URL never holds raw blanks or control characters; one that does is not what it seems.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    for (const std::string& pattern : scope.allow) {
        const std::string_view prefix = std::string_view(pattern).substr(0, pattern.size() - 1);
        if (pattern.ends_with('*') && url.size() > prefix.size() && url.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace quillomore::app
