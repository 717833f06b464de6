#pragma once
// Tray, global keys and clipboard for a build that has none of its own yet: each says once on
// standard error what is missing and otherwise does nothing, so the window, the page and the
// watcher still run.

#include <iostream>
#include <optional>
#include <string>

#include "shell/platform/clipboard.hpp"
#include "shell/platform/shortcut_registrar.hpp"
#include "shell/platform/tray_layer.hpp"

namespace quillomore::app {

class StandInTray final : public shell::TrayLayer {
public:
    Status create_tray_icon(const std::string&, const shell::MenuModel&, shell::TrayHandlers) override {
        std::cerr << "tray: this build has no tray icon; the global shortcut still opens the panel\n";
        exists_ = true;
        return {};
    }
    bool tray_icon_exists() override { return exists_; }
    Status set_tray_tooltip(const std::string&) override { return {}; }
    Status set_tray_menu(const shell::MenuModel&) override { return {}; }

private:
    bool exists_ = false;
};

class StandInShortcuts final : public shell::ShortcutRegistrar {
public:
    Status unregister_all_shortcuts() override { return {}; }
    Status register_shortcut(const std::string&, shell::ShortcutHandler) override {
        return err(std::string("this build has no global key grabs"));
    }
};

class StandInClipboard final : public shell::Clipboard {
public:
    std::optional<std::string> read_text() override { return std::nullopt; }
    bool write_text(std::string_view) override { return false; }
};

}  // namespace quillomore::app
