#pragma once
// The check every framework call of the page passes before it runs: the command must be in the
// permission table, come from the main frame of a window the table names, from a page of our own
// scheme, and an opener call's URL must be in the opener's scope.

#include <functional>
#include <string_view>

#include "app/context/permission_table.hpp"
#include "core/common/result.hpp"
#include "core/common/strict_json.hpp"
#include "shell/bridge/call_origin.hpp"

namespace quillomore::app {

inline constexpr std::string_view kOpenUrlKey = "plugin:opener|open_url";

// Ok, or the refusal text the page receives.
Status check_framework_call(const PermissionTable& table, std::string_view key, const json::WireJson& args,
                            const shell::CallOrigin& origin);

// The same check bound to a table that outlives the returned function.
std::function<Status(std::string_view, const json::WireJson&, const shell::CallOrigin&)> make_framework_gate(
    const PermissionTable& table);

// The address an opener call names; the gate and the opener read it the same way, and a
// repeated `url` is refused so that the two can never read different ones.
Result<std::string> read_open_url_argument(const json::WireJson& args);

// True for an address of our own page: "quillomore://localhost/..." (or the bare origin).
bool is_own_page_url(std::string_view url);

}  // namespace quillomore::app
