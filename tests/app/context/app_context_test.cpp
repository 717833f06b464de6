/*
 * Checks what make_app_context builds from an asset table pointer and an update server: package
 * details, the hidden main window, the content security policy, the updater endpoint and key, the
 * resolved command permissions and capabilities, the default icon, and the stored asset pointer.
 * Each test builds its own context. Passing nullptr for the table serves every check except the
 * last. A default UpdateServer stands for "no update host".
 */
#include "app/context/app_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>


namespace quillomore::app {
namespace {

// The host reappears in connect-src and in the updater endpoint below.
const UpdateServer kExampleServer{"updates.example.org",
                                  std::string(152, 'A')};  // only its length matters to the record

TEST(AppContext, PackageInformation) {
    const AppContext c = make_app_context(nullptr, kExampleServer);
    EXPECT_EQ(c.package.product_name, "Quillomore");
    EXPECT_EQ(c.package.version.text(), "1.1.2");
    EXPECT_EQ(c.package.version.major, 1u);
    EXPECT_EQ(c.package.version.minor, 1u);
    EXPECT_EQ(c.package.version.patch, 2u);
    EXPECT_EQ(c.package.identifier, "app.quillomore");
    EXPECT_EQ(c.package.package_name, "quillomore");
    // 53 characters: the name, a blank, an em dash, a blank and the tagline.
    const std::string& d = c.package.description;
    ASSERT_TRUE(d.starts_with("Quillomore \u2014 "));
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes, so skipping them counts each code
    // point once; the em dash is three bytes but counts as one.
    const auto code_points = std::count_if(d.begin(), d.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
    EXPECT_EQ(code_points, 53);
    EXPECT_EQ(c.page_url, "quillomore://localhost/index.html");
}

TEST(AppContext, MainWindowStartsHiddenUndecoratedTransparentOnTop) {
    // The window is created at start yet not visible, undecorated, transparent and kept above
    // other windows.
    const WindowDefinition w = make_app_context(nullptr, kExampleServer).main_window;
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "Quillomore");
    EXPECT_EQ(w.page, "index.html");
    EXPECT_EQ(w.width, 980);
    EXPECT_EQ(w.height, 640);
    EXPECT_FALSE(w.resizable);
    EXPECT_FALSE(w.visible);
    EXPECT_FALSE(w.decorations);
    EXPECT_TRUE(w.transparent);
    EXPECT_TRUE(w.always_on_top);
    EXPECT_TRUE(w.skip_taskbar);
    EXPECT_TRUE(w.create_at_start);
    EXPECT_FALSE(w.centered);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_FALSE(w.visible_on_all_workspaces);
    EXPECT_TRUE(w.focus_when_shown);
    EXPECT_TRUE(w.shadow);
}

TEST(AppContext, PolicyNamesTheUpdateHostAndForbidsPluginsBaseAndForms) {
    EXPECT_EQ(make_app_context(nullptr, kExampleServer).security.content_security_policy,
              "default-src 'self'; connect-src 'self' https://updates.example.org; object-src 'none'; "
              "base-uri 'none'; form-action 'none'");
    // content_security_policy_for takes the host alone, and an empty host leaves connect-src with
    // only 'self'.
    const std::string without_host = content_security_policy_for("");
    EXPECT_EQ(without_host,
              "default-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'");
    EXPECT_EQ(without_host.find("unsafe"), std::string::npos);
}

TEST(AppContext, UpdaterEndpointFollowsTheHostAndIsAbsentWithoutOne) {
    const AppContext with_host = make_app_context(nullptr, kExampleServer);
    EXPECT_EQ(with_host.updater.endpoints, std::vector<std::string>{"https://updates.example.org/updates/latest.json"});
    // The key is taken over as given, so its 152 characters reappear.
    EXPECT_EQ(with_host.updater.pubkey.size(), 152u);

    const AppContext without = make_app_context(nullptr, UpdateServer{});
    EXPECT_TRUE(without.updater.endpoints.empty());
    EXPECT_TRUE(without.updater.pubkey.empty());
}

TEST(AppContext, ResolvedTableHoldsExactlyWhatThePageCalls) {
    const AppContext c = make_app_context(nullptr, kExampleServer);
    std::vector<std::string> keys;
    // Each command key has exactly one grant, which covers only the local page and the main
    // window.
    for (const auto& [key, grants] : c.permissions.commands) {
        keys.push_back(key);
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_TRUE(grants[0].local) << key;
        EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"}) << key;
    }
    // The expected keys are in alphabetical order, the order the table's iteration must yield. Any
    // extra or missing command fails the test.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "plugin:autostart|disable", "plugin:autostart|enable", "plugin:autostart|is_enabled",
                        "plugin:event|listen", "plugin:event|unlisten", "plugin:opener|open_url",
                        "plugin:process|restart", "plugin:updater|check", "plugin:updater|download_and_install"}));
    EXPECT_EQ(c.permissions.opener_scope.allow,
              (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));

    // The three capabilities must appear in this fixed order.
    ASSERT_EQ(c.security.capabilities.size(), 3u);
    EXPECT_EQ(c.security.capabilities[0].identifier, "default");
    EXPECT_EQ(c.security.capabilities[1].identifier, "desktop-capability");
    EXPECT_EQ(c.security.capabilities[2].identifier, "updater");
}

TEST(AppContext, DefaultIconIsTheApplicationIconAsRgba) {
    const WindowIcon icon = make_app_context(nullptr, kExampleServer).default_window_icon;
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    // 32 × 32 pixels × 4 bytes = 4096.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    // A drawn icon: some pixels are see-through, some opaque, and not all one colour.
    bool transparent = false, opaque = false, coloured = false;
    // Steps one pixel, four bytes, at a time: byte 3 is alpha, and bytes 0 and 1 are compared with
    // the first pixel's red and green.
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
        transparent = transparent || icon.rgba[i + 3] == 0;
        opaque = opaque || icon.rgba[i + 3] == 255;
        coloured = coloured || (icon.rgba[i + 3] != 0 && (icon.rgba[i] != icon.rgba[0] || icon.rgba[i + 1] != icon.rgba[1]));
    }
    EXPECT_TRUE(transparent);
    EXPECT_TRUE(opaque);
    EXPECT_TRUE(coloured);
}

TEST(AppContext, AssetTableIsKeptAsHandedIn) {
    // Any distinct address works as a marker because the test only compares pointers.
    const auto* marker = reinterpret_cast<const assets::AssetTable*>(&kExampleServer);
    EXPECT_EQ(make_app_context(marker, kExampleServer).assets, marker);
}

}  // namespace
}  // namespace quillomore::app
