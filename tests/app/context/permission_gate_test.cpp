/*
 * Checks check_framework_call, which decides whether a command key with its JSON arguments may run
 * for a given call origin. It works from the permissions of a context built without an update
 * host. An origin gives the window label, whether the call came from the top frame rather than an
 * embedded one, and the page address. Granted calls must return an ok Status. Refused calls must
 * return exact texts that differ by cause: unknown command, wrong window, embedded frame, foreign
 * page, or an open_url address or argument the opener rejects.
 */
#include "app/context/permission_gate.hpp"

#include <gtest/gtest.h>

#include "app/context/app_context.hpp"

namespace quillomore::app {
namespace {

// The ordinary caller is the main window's top frame on the context's page address.
const shell::CallOrigin kMainPage{"main", true, "quillomore://localhost/index.html"};

// value() is taken unchecked, so every argument text here is written to parse. That includes the
// repeated url, which only the gate reports.
json::WireJson args_of(const char* text) { return json::parse_strict(text).value(); }

// The context is built once, on first use, and outlives every test, so the returned reference
// stays valid.
const PermissionTable& table() {
    static const AppContext context = make_app_context(nullptr, UpdateServer{});
    return context.permissions;
}

TEST(PermissionGate, EveryGrantedCommandPassesFromTheMainWindow) {
    // Every granted command appears with arguments the page would send, and open_url is tried once
    // per allowed scheme.
    const std::pair<const char*, const char*> allowed[] = {
        {"plugin:event|listen", R"({"event":"due-reminder","handler":3})"},
        {"plugin:event|unlisten", R"({"event":"due-reminder","eventId":3})"},
        {"plugin:autostart|is_enabled", "{}"},
        {"plugin:autostart|enable", "{}"},
        {"plugin:autostart|disable", "{}"},
        {"plugin:updater|check", "{}"},
        {"plugin:updater|download_and_install", R"({"onEvent":1})"},
        {"plugin:process|restart", "{}"},
        {"plugin:opener|open_url", R"({"url":"https://example.org/setup"})"},
        {"plugin:opener|open_url", R"({"url":"http://example.org"})"},
        {"plugin:opener|open_url", R"({"url":"mailto:help@example.org"})"},
        {"plugin:opener|open_url", R"({"url":"tel:+4930123456"})"},
    };
    for (const auto& [key, args] : allowed) {
        const Status s = check_framework_call(table(), key, args_of(args), kMainPage);
        EXPECT_TRUE(s.ok()) << key << " " << args << ": " << (s.ok() ? "" : s.error());
    }
    // The page's own address in other spellings of the same origin.
    for (const char* page : {"quillomore://localhost/", "quillomore://localhost", "quillomore://localhost/index.html#x"}) {
        // An empty argument object is enough for listen to pass.
        EXPECT_TRUE(check_framework_call(table(), "plugin:event|listen", args_of("{}"), {"main", true, page}).ok())
            << page;
    }
}

struct Refusal {
    const char* key;
    const char* args;
    shell::CallOrigin origin;
    const char* text;
};

TEST(PermissionGate, RefusesEverythingElseWithAClearText) {
    // Near-names of granted commands, such as updater|download, are unknown all the same. The
    // origin cases keep a granted command and change one part of the origin each time. The two
    // lookalike addresses must not count as host localhost: one extends the host, the other puts
    // localhost before @ as user info.
    const Refusal refused[] = {
        {"plugin:process|exit", R"({"code":0})", kMainPage,
         "plugin:process|exit is not allowed: the application grants no such command"},
        {"plugin:global-shortcut|register", R"({"shortcut":"Ctrl+A"})", kMainPage,
         "plugin:global-shortcut|register is not allowed: the application grants no such command"},
        {"plugin:fs|read_file", R"({"path":"/etc/passwd"})", kMainPage,
         "plugin:fs|read_file is not allowed: the application grants no such command"},
        {"plugin:updater|download", "{}", kMainPage,
         "plugin:updater|download is not allowed: the application grants no such command"},
        {"plugin:opener|reveal_item_in_dir", "{}", kMainPage,
         "plugin:opener|reveal_item_in_dir is not allowed: the application grants no such command"},
        {"plugin:window|title", "{}", kMainPage,
         "plugin:window|title is not allowed: the application grants no such command"},
        {"list_tasks", "{}", kMainPage, "list_tasks is not allowed: the application grants no such command"},
        {"plugin:event|listen", "{}", {"tasks-active", true, "quillomore://localhost/index.html"},
         "plugin:event|listen is not allowed from window \"tasks-active\""},
        {"plugin:process|restart", "{}", {"main", false, "quillomore://localhost/index.html"},
         "plugin:process|restart is not allowed from an embedded frame"},
        {"plugin:autostart|enable", "{}", {"main", true, "https://example.org/index.html"},
         "plugin:autostart|enable is not allowed from page \"https://example.org/index.html\""},
        {"plugin:autostart|enable", "{}", {"main", true, "quillomore://localhost.example.org/"},
         "plugin:autostart|enable is not allowed from page \"quillomore://localhost.example.org/\""},
        {"plugin:autostart|enable", "{}", {"main", true, "quillomore://localhost@evil/"},
         "plugin:autostart|enable is not allowed from page \"quillomore://localhost@evil/\""},
    };
    for (const Refusal& r : refused) {
        const Status s = check_framework_call(table(), r.key, args_of(r.args), r.origin);
        ASSERT_FALSE(s.ok()) << r.key;
        // The whole text is compared, so any change in wording breaks the test.
        EXPECT_EQ(s.error(), r.text);
    }
}

TEST(PermissionGate, OpenerRefusesAddressesOutsideItsScope) {
    // Every scheme or form failure shares this one text; a missing url, a non-text url and a
    // repeated url each have their own.
    const char* scope_text = "open_url refused: only mailto:, tel:, http:// and https:// addresses may be opened";
    const std::pair<const char*, const char*> refused[] = {
        {R"({"url":"file:///etc/passwd"})", scope_text},
        {R"j({"url":"javascript:alert(1)"})j", scope_text},
        {R"j({"url":"data:text/html,<script>alert(1)</script>"})j", scope_text},
        {R"({"url":"quillomore://localhost/index.html"})", scope_text},
        {R"({"url":"ftp://example.org"})", scope_text},
        {R"({"url":"https://"})", scope_text},
        {R"({"url":"https://example.org/a b"})", scope_text},
        {R"({"url":"https://example.org/\n"})", scope_text},
        {R"({"url":" https://example.org"})", scope_text},
        {R"({"url":"HTTPS:x"})", scope_text},
        {R"({})", "open_url needs a `url` text"},
        {R"({"url":7})", "open_url needs a `url` text"},
        {R"({"url":"https://example.org","url":"file:///etc/passwd"})", "open_url refused: `url` given twice"},
    };
    for (const auto& [args, text] : refused) {
        // The key and origin are the granted ones, so only the arguments can cause the refusal.
        const Status s = check_framework_call(table(), kOpenUrlKey, args_of(args), kMainPage);
        ASSERT_FALSE(s.ok()) << args;
        EXPECT_EQ(s.error(), text) << args;
    }
}

}  // namespace
}  // namespace quillomore::app
