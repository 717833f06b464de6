/*
 * Assembles the launch-time application context from build constants: the package identity, the
 * hidden frameless main window, the page URL, a base policy that admits connections to the update
 * host when there is one, the capabilities with the permissions resolved from them, the updater's
 * endpoint and key, the icon and the caller's asset table.
 */
#include "app/context/app_context.hpp"

#include "app/context/window_icon_pixels.hpp"
#include "quillomore/update_server.hpp"
#include "quillomore/version.hpp"

namespace quillomore::app {
namespace {

// A version that is not semantic stops the build here.
static_assert(is_semantic_version(kAppVersion), "the project version must be a semantic version");

constexpr std::string_view kProductName = "Quillomore";
constexpr std::string_view kDescription = "Quillomore \u2014 Tray reminders that cannot be overlooked";

// Fields not set here keep WindowDefinition's defaults, e.g. create_at_start stays true.
WindowDefinition main_window_definition() {
    WindowDefinition w;
    w.label = "main";
    w.page = "index.html";
    w.title = std::string(kProductName);
    w.width = 980;
    w.height = 640;
    w.resizable = false;
    w.visible = false;
    w.decorations = false;
    w.transparent = true;
    w.always_on_top = true;
    w.skip_taskbar = true;
    return w;
}

}  // namespace

UpdateServer configured_update_server() {
    return UpdateServer{std::string(kConfiguredUpdateHost), std::string(kConfiguredUpdatePubkey)};
}

std::string content_security_policy_for(const std::string& update_host) {
    std::string policy = "default-src 'self'; connect-src 'self'";
    // An empty host leaves connect-src at 'self' only.
    if (!update_host.empty()) policy += " https://" + update_host;
    policy += "; object-src 'none'; base-uri 'none'; form-action 'none'";
    return policy;
}

AppContext make_app_context(const assets::AssetTable* assets) {
    return make_app_context(assets, configured_update_server());
}

AppContext make_app_context(const assets::AssetTable* assets, const UpdateServer& server) {
    AppContext c;
    // Checked at compile time above, so this cannot fail.
    c.package = PackageInfo{std::string(kProductName), parse_semantic_version(kAppVersion).value(), "you",
                            std::string(kDescription),  "quillomore", "app.quillomore"};
    c.main_window = main_window_definition();
    c.page_url = "quillomore://localhost/index.html";
    c.security.content_security_policy = content_security_policy_for(server.host);
    c.security.capabilities = declared_capabilities();
    // Permissions are resolved from the very capability list the security settings carry.
    c.permissions = resolve_permissions(c.security.capabilities);
    // Without a host, both the endpoints and the public key stay empty, even when the server
    // record holds a key.
    if (!server.host.empty()) {
        c.updater.endpoints.push_back("https://" + server.host + "/updates/latest.json");
        c.updater.pubkey = server.pubkey;
    }
    // The span only views the static pixel array, so nothing is copied.
    c.default_window_icon = WindowIcon{32, 32, std::span<const std::uint8_t>(kWindowIconRgba)};
    c.assets = assets;
    return c;
}

}  // namespace quillomore::app
