#pragma once
// The update manifest the update server publishes at /updates/latest.json:
//   {"version": "1.2.0",
//    "url": "https://<host>/updates/quillomore-1.2.0",
//    "signature": "<Base64 text of the package's .minisig file>",
//    "notes": "What changed."}
// "version", "url" and "signature" are required, "notes" may be left out; other members are
// ignored so that later servers can add some. The package is the new executable itself.

#include <string>
#include <string_view>

#include "app/context/semantic_version.hpp"
#include "core/common/result.hpp"

namespace quillomore::app {

struct UpdateManifest {
    SemanticVersion version;
    std::string url;
    std::string signature;  // the .minisig file's text, already decoded from Base64
    std::string notes;
};

// Fails with "invalid update manifest: <why>".
Result<UpdateManifest> parse_update_manifest(std::string_view text);

}  // namespace quillomore::app
