#pragma once
// The application context: the one constant record the application is started with. Who the
// application is, the one window it creates, where its page comes from, the page's security
// policy, what the page may call of the framework, the updater's configuration, the default
// window icon and the embedded page's asset table. Produced once per launch; nothing changes
// it afterwards.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/context/permission_table.hpp"
#include "app/context/semantic_version.hpp"

namespace quillomore::assets {
struct AssetTable;
}

namespace quillomore::app {

struct PackageInfo {
    std::string product_name;  // also the title of window "main"
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
    std::string identifier;  // also the keyring's service name
};

// Window "main" as the platform creates it. The shell reshapes it into the floating panel later.
struct WindowDefinition {
    std::string label;
    std::string page;  // the embedded page's path
    std::string title;
    int width = 0;  // logical pixels
    int height = 0;
    bool resizable = true;
    bool visible = true;
    bool decorations = true;
    bool transparent = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool create_at_start = true;
    bool centered = false;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool focus_when_shown = true;
    bool focusable = true;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool shadow = true;
    bool drag_and_drop = true;
};

struct SecuritySettings {
    // The base policy; the script hash and a fresh style nonce are added when the page is served.
    std::string content_security_policy;
    std::vector<Capability> capabilities;
};

struct UpdaterSettings {
    std::vector<std::string> endpoints;  // empty: no update host, so no check ever goes out
    std::string pubkey;                  // Base64 text of a minisign public-key file; empty without a host
};

// 32 x 32 RGBA, row by row from the top left, held in the executable.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;
};

struct AppContext {
    PackageInfo package;
    WindowDefinition main_window;
    std::string page_url;
    SecuritySettings security;
    PermissionTable permissions;
    UpdaterSettings updater;
    WindowIcon default_window_icon;
    const assets::AssetTable* assets = nullptr;  // handed in by the caller, never owned
};

// What the build settles: the host of the update server ("" for none) and the Base64 text of
// its minisign public key.
struct UpdateServer {
    std::string host;
    std::string pubkey;
};

// The update server this executable was configured with.
UpdateServer configured_update_server();

// "default-src 'self'; connect-src 'self' https://<host>; object-src 'none'; base-uri 'none';
// form-action 'none'" (no https source without a host).
std::string content_security_policy_for(const std::string& update_host);

// The record, for the configured update server or the given one.
AppContext make_app_context(const assets::AssetTable* assets);
AppContext make_app_context(const assets::AssetTable* assets, const UpdateServer& server);

}  // namespace quillomore::app
