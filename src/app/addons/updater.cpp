/*
 * Runs an update in two steps. check fetches the manifest from the configured endpoints and
 * returns a newer offer. download_and_install checks that offer again, decodes the built-in key,
 * confirms the executable can be replaced, downloads the package and verifies its minisign
 * signature over the downloaded bytes. Only then does it replace the executable.
 */
#include "app/addons/updater.hpp"

#include "app/addons/executable_replacement.hpp"
#include "app/addons/minisign_signature.hpp"

namespace quillomore::app {
namespace {

// Used by both steps: the offered version must be strictly greater than the current one, and the
// package address must pass is_https_url.
Status check_offer(const UpdateManifest& offer, const SemanticVersion& current) {
    if (!(offer.version > current)) {
        return err("update " + offer.version.text() + " refused: not newer than the running version " +
                   current.text());
    }
    if (!is_https_url(offer.url)) return err("update " + offer.version.text() + " refused: its package is not on an https:// address");
    return {};
}

}  // namespace

Result<std::optional<UpdateManifest>> Updater::check() const {
    if (config_.endpoints.empty()) return std::optional<UpdateManifest>{};
    std::string failures;
    // Endpoints are tried in order only while downloads fail. The first body received decides the
    // result, and a bad manifest there is returned without trying the rest.
    for (const std::string& endpoint : config_.endpoints) {
        auto body = https_download(endpoint, config_.manifest_limits, config_.https);
        if (!body) {
            // Failures are joined as "first; second" for the final message.
            failures += (failures.empty() ? "" : "; ") + body.error();
            continue;
        }
        auto manifest = parse_update_manifest(*body);
        if (!manifest) return err(std::move(manifest).error());
        // An offer that is not newer means no update, not an error.
        if (!(manifest->version > config_.current_version)) return std::optional<UpdateManifest>{};
        if (Status ok = check_offer(*manifest, config_.current_version); !ok) return err(ok.error());
        return std::optional<UpdateManifest>{std::move(*manifest)};
    }
    return err("update check failed: " + failures);
}

Status Updater::download_and_install(const UpdateManifest& offer) const {
    // The offer is passed in by the caller, so the version and https rules are applied again here.
    if (Status ok = check_offer(offer, config_.current_version); !ok) return ok;
    auto key = decode_minisign_public_key(config_.pubkey);
    if (!key) return err("update refused: " + key.error());
    // Before the download: there is no point fetching what cannot be installed.
    if (Status replaceable = check_replaceable(config_.executable); !replaceable) {
        return err("update refused: " + replaceable.error());
    }
    auto package = https_download(offer.url, config_.package_limits, config_.https);
    if (!package) return err("update failed: " + package.error());
    if (Status verified = verify_minisign_signature(*key, offer.signature, *package); !verified) {
        return err("update refused: " + verified.error());
    }
    if (Status replaced = replace_executable(config_.executable, *package); !replaced) {
        return err("update failed: " + replaced.error());
    }
    return {};
}

}  // namespace quillomore::app
