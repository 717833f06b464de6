#pragma once
// The tray icon and its menu. The shell builds the menu model and the tooltip text; the
// platform only shows them and reports what the user chose.

#include <functional>
#include <string>
#include <vector>

#include "core/common/result.hpp"

namespace quillomore::shell {

struct MenuEntry {
    // About: the platform's standard About item (application menu only).
    enum class Kind { Item, Separator, Submenu, About };
    Kind kind = Kind::Item;
    std::string id;    // items only: the dotted identifier reported when chosen
    std::string text;  // item text or submenu title
    bool enabled = true;
    std::vector<MenuEntry> children;  // submenus only

    static MenuEntry item(std::string id, std::string text, bool enabled = true) {
        return MenuEntry{Kind::Item, std::move(id), std::move(text), enabled, {}};
    }
    static MenuEntry separator() { return MenuEntry{Kind::Separator, {}, {}, true, {}}; }
    static MenuEntry about() { return MenuEntry{Kind::About, {}, {}, true, {}}; }
    static MenuEntry submenu(std::string title, std::vector<MenuEntry> children) {
        return MenuEntry{Kind::Submenu, {}, std::move(title), true, std::move(children)};
    }
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct MenuModel {
    std::vector<MenuEntry> entries;
    friend bool operator==(const MenuModel&, const MenuModel&) = default;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
    enum class Kind { Click, DoubleClick, Enter, Move, Leave };
    Kind kind = Kind::Click;
    MouseButton button = MouseButton::Left;
    ButtonState state = ButtonState::Up;
};

struct TrayHandlers {
    std::function<void(const std::string& item_id)> on_menu;
    std::function<void(const TrayIconEvent&)> on_icon;
};

class TrayLayer {
public:
    virtual ~TrayLayer() = default;
    // Creates the one tray icon (its image is the platform's) with its tooltip, menu and
    // handlers; the handlers are called on the UI thread. Fails with the toolkit's text.
    virtual Status create_tray_icon(const std::string& tooltip, const MenuModel& menu, TrayHandlers handlers) = 0;
    virtual bool tray_icon_exists() = 0;
    // Replace the shown tooltip or menu; callable from any thread (the work is carried out on
    // the UI thread and its result handed back).
    virtual Status set_tray_tooltip(const std::string& tooltip) = 0;
    virtual Status set_tray_menu(const MenuModel& menu) = 0;
};

}  // namespace quillomore::shell
