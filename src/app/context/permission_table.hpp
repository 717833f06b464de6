#pragma once
// What the page may call of the framework's own commands ("plugin:<module>|<command>"): the
// capabilities the application declares and the table resolved from them. Every framework
// command missing from the table is refused; the program's own commands are not in it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillomore::app {

struct Capability {
    std::string identifier;
    std::string description;
    bool local = true;                     // applies to the application's own pages only
    std::vector<std::string> windows;      // window labels
    std::vector<std::string> permissions;  // "<module>:allow-<command-with-hyphens>"
};

struct PermissionGrant {
    bool local = true;
    std::vector<std::string> windows;
};

// URL patterns of the URL opener: a pattern "scheme:*" allows every URL beginning with "scheme:".
struct UrlScope {
    std::vector<std::string> allow;
};

struct PermissionTable {
    std::map<std::string, std::vector<PermissionGrant>, std::less<>> commands;  // sorted by key
    UrlScope opener_scope;

    const std::vector<PermissionGrant>* find(std::string_view key) const;
};

// The three capabilities the application declares, in order: "default", "desktop-capability"
// and the inline "updater".
std::vector<Capability> declared_capabilities();

// "plugin:<module>|<command>" for "<module>:allow-<command>", hyphens back to underscores.
std::string command_key_for_permission(std::string_view permission);

// Every command the capabilities allow, each granted to the capability's windows, and the
// opener's scope.
PermissionTable resolve_permissions(const std::vector<Capability>& capabilities);

inline constexpr std::string_view kUrlOutOfScopeText =
    "open_url refused: only mailto:, tel:, http:// and https:// addresses may be opened";

// True when `url` falls under one of the scope's patterns.
bool url_in_scope(const UrlScope& scope, std::string_view url);

}  // namespace quillomore::app
