/*
 * Decides whether a page's framework call may run, returning Ok or the refusal text. The checks
 * run in a fixed order (command known, main frame, window granted, own page, then the opener's URL
 * in scope), so a call that fails several gets the first failure's text. make_framework_gate binds
 * the same check to one table.
 */
#include "app/context/permission_gate.hpp"

#include <algorithm>
#include <string>

namespace quillomore::app {
namespace {

constexpr std::string_view kOwnOrigin = "quillomore://localhost";

std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out.append(text);
    out += '"';
    return out;
}

}  // namespace

Result<std::string> read_open_url_argument(const json::WireJson& args) {
    const json::WireJson* url = nullptr;
    if (args.is_object()) {
        for (const auto& [name, value] : args.items()) {
            if (name != "url") continue;
            // Scanning every member rather than stopping at the first lets a duplicated key be
            // refused instead of silently resolved.
            if (url != nullptr) return err("open_url refused: `url` given twice");
            url = &value;
        }
    }
    if (url == nullptr || !url->is_string()) return err("open_url needs a `url` text");
    return url->get<std::string>();
}

bool is_own_page_url(std::string_view url) {
    if (!url.starts_with(kOwnOrigin)) return false;
    const std::string_view rest = url.substr(kOwnOrigin.size());
    return rest.empty() || rest.front() == '/';
}

Status check_framework_call(const PermissionTable& table, std::string_view key, const json::WireJson& args,
                            const shell::CallOrigin& origin) {
    const std::vector<PermissionGrant>* grants = table.find(key);
    if (grants == nullptr) return err(std::string(key) + " is not allowed: the application grants no such command");
    if (!origin.main_frame) return err(std::string(key) + " is not allowed from an embedded frame");
    // Any grant whose windows list holds the label is enough; the grants' local flag is not read
    // here.
    const bool window_allowed = std::any_of(grants->begin(), grants->end(), [&](const PermissionGrant& g) {
        return std::find(g.windows.begin(), g.windows.end(), origin.window_label) != g.windows.end();
    });
    if (!window_allowed) return err(std::string(key) + " is not allowed from window " + in_quotes(origin.window_label));
    // Every grant is for the application's own pages.
    if (!is_own_page_url(origin.page_url)) {
        return err(std::string(key) + " is not allowed from page " + in_quotes(origin.page_url));
    }
    if (key == kOpenUrlKey) {
        auto url = read_open_url_argument(args);
        if (!url) return err(std::move(url).error());
        if (!url_in_scope(table.opener_scope, *url)) {
            return err(std::string(kUrlOutOfScopeText));
        }
    }
    return {};
}

std::function<Status(std::string_view, const json::WireJson&, const shell::CallOrigin&)> make_framework_gate(
    const PermissionTable& table) {
    // The table is captured by reference, so it must outlive every copy of the returned function.
    return [&table](std::string_view key, const json::WireJson& args, const shell::CallOrigin& origin) {
        return check_framework_call(table, key, args, origin);
    };
}

}  // namespace quillomore::app
