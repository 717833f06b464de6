#pragma once
// The self-updater: asks the update server whether a newer version is offered and installs it
// once its signature verifies against the key built into the application. Nothing is fetched
// without an update server; nothing older than or equal to the running version, nothing
// fetched over plain HTTP and nothing that fails the signature check is installed.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/https_download.hpp"
#include "app/addons/update_manifest.hpp"
#include "app/context/semantic_version.hpp"
#include "core/common/result.hpp"

namespace quillomore::app {

struct UpdaterConfig {
    std::vector<std::string> endpoints;  // the manifest's address; empty: no update server
    std::string pubkey;                  // Base64 text of the minisign public-key file
    SemanticVersion current_version;
    std::filesystem::path executable;  // the installed executable, resolved
    HttpsDownloadSettings https;
    HttpsDownloadLimits manifest_limits{64 * 1024, std::chrono::seconds(30)};
    HttpsDownloadLimits package_limits{512u * 1024 * 1024, std::chrono::minutes(10)};
};

class Updater {
public:
    explicit Updater(UpdaterConfig config) : config_(std::move(config)) {}

    // The offered update when it is newer than the running version; none without an update
    // server or when the offer is not newer.
    Result<std::optional<UpdateManifest>> check() const;

    // Downloads the offered package, verifies it and replaces the installed executable.
    Status download_and_install(const UpdateManifest& offer) const;

    const UpdaterConfig& config() const { return config_; }

private:
    UpdaterConfig config_;
};

}  // namespace quillomore::app
