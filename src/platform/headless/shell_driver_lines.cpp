/*
 * Implements the driver's four shell line kinds on top of an application handle and the headless
 * platform. Each line checks the shape of its JSON value, then acts through the shell or the
 * headless test controls. It answers a DriverAnswer that is either ok with a value, or not ok with
 * an error text. The watcher loop state lives in this object, so successive pass lines continue
 * one loop. The menu and tray lines find an icon only after set_up_tray has succeeded.
 */
#include "platform/headless/shell_driver_lines.hpp"

#include "shell/tray/tray.hpp"

namespace quillomore::headless {
namespace {

// A failure answer carries its error text as a JSON string in value.
DriverAnswer fail(std::string text) { return DriverAnswer{false, json::OrderedJson(std::move(text))}; }

// Only the JSON boolean true passes; 1 or "true" do not.
bool is_true(const json::WireJson& value) { return value.is_boolean() && value.get<bool>(); }

json::OrderedJson entries_to_json(const std::vector<shell::MenuEntry>& entries) {
    json::OrderedJson out = json::OrderedJson::array();
    for (const shell::MenuEntry& e : entries) {
        json::OrderedJson entry = json::OrderedJson::object();
        switch (e.kind) {
            case shell::MenuEntry::Kind::Item:
                entry["kind"] = "item";
                entry["id"] = e.id;
                entry["text"] = e.text;
                entry["enabled"] = e.enabled;
                break;
            case shell::MenuEntry::Kind::Separator: entry["kind"] = "separator"; break;
            // About entries carry only their kind, with no id or text, while submenus nest their
            // children recursively under "items".
            case shell::MenuEntry::Kind::About: entry["kind"] = "about"; break;
            case shell::MenuEntry::Kind::Submenu:
                entry["kind"] = "submenu";
                entry["text"] = e.text;
                entry["enabled"] = e.enabled;
                entry["items"] = entries_to_json(e.children);
                break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

const shell::MenuEntry* find_item(const std::vector<shell::MenuEntry>& entries, const std::string& id) {
    for (const shell::MenuEntry& e : entries) {
        if (e.kind == shell::MenuEntry::Kind::Item && e.id == id) return &e;
        // Items inside a disabled submenu are never found, as a user cannot open it, so the menu
        // line reports them as missing.
        if (e.kind == shell::MenuEntry::Kind::Submenu && e.enabled) {
            if (const shell::MenuEntry* inner = find_item(e.children, id)) return inner;
        }
    }
    return nullptr;
}

}  // namespace

json::OrderedJson menu_to_json(const shell::MenuModel& menu) { return entries_to_json(menu.entries); }

ShellDriverLines::ShellDriverLines(shell::AppHandle app, HeadlessPlatform& platform,
                                   shell::watcher::TaskLister lister)
    : app_(app), platform_(platform), lister_(std::move(lister)) {}

Status ShellDriverLines::set_up_tray() {
    if (Status created = shell::tray::ensure_system_tray(app_); !created) return created;
    (void)shell::tray::refresh_tray_snooze_tooltip(app_);
    return {};
}

DriverAnswer ShellDriverLines::pass(const json::WireJson& value) {
    if (!is_true(value)) return fail("`pass` must be true, found " + json::describe_unexpected(value));
    const auto wait = shell::watcher::run_due_watcher_pass(app_, loop_, lister_);
    json::OrderedJson answer = json::OrderedJson::object();
    answer["next_pass_in_ms"] = wait.count();
    return DriverAnswer{true, std::move(answer)};
}

DriverAnswer ShellDriverLines::menu(const json::WireJson& value) {
    if (!value.is_string()) return fail("`menu` must be a string, found " + json::describe_unexpected(value));
    const std::string& id = value.get_ref<const std::string&>();
    if (!platform_.tray.tray_icon_exists()) return fail("there is no tray icon");
    // Works on a copy of the menu as shown now. Lookup and the enabled check use this copy, and
    // the item is then chosen by id.
    const shell::MenuModel shown = platform_.tray.menu();
    const shell::MenuEntry* item = find_item(shown.entries, id);
    // An unknown id is shortened with short_prefix in the error text, whereas a found but disabled
    // id is quoted in full.
    if (item == nullptr) return fail("the tray menu holds no item `" + json::short_prefix(id) + "`");
    if (!item->enabled) return fail("the tray menu item `" + id + "` is disabled");
    // choose's answer is ignored, because the icon was checked above.
    platform_.tray.choose(id);
    return DriverAnswer{true, nullptr};
}

DriverAnswer ShellDriverLines::press(const json::WireJson& value) {
    if (!value.is_string()) return fail("`press` must be a string, found " + json::describe_unexpected(value));
    const std::string& which = value.get_ref<const std::string&>();
    shell::PoisonableMutex<std::string>* field = nullptr;
    if (which == "main") {
        field = &app_.state.global_shortcut;
    } else if (which == "ai") {
        field = &app_.state.ai_toggle_shortcut;
    } else {
        return fail("`press` must be \"main\" or \"ai\", found `" + json::short_prefix(which) + "`");
    }
    // Copies the shortcut text while holding its lock. An empty optional means the lock was
    // poisoned.
    auto text = field->with_lock([](const std::string& s) { return s; });
    if (!text) return fail("Shortcut lock poisoned");
    // An empty text, or one the headless registrar has no entry for, counts as unregistered. press
    // both presses and releases the shortcut.
    if (text->empty() || !platform_.shortcuts.press(*text)) {
        return fail("no global shortcut is registered for `" + which + "`");
    }
    return DriverAnswer{true, nullptr};
}

DriverAnswer ShellDriverLines::tray(const json::WireJson& value) {
    if (!is_true(value)) return fail("`tray` must be true, found " + json::describe_unexpected(value));
    if (!platform_.tray.tray_icon_exists()) return fail("there is no tray icon");
    json::OrderedJson answer = json::OrderedJson::object();
    answer["tooltip"] = platform_.tray.tooltip();
    answer["menu"] = menu_to_json(platform_.tray.menu());
    return DriverAnswer{true, std::move(answer)};
}

}  // namespace quillomore::headless
