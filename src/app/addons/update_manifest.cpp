/*
 * Parses the update server's JSON manifest with the strict parser. It collects the four known
 * members by pointer, checks their types, then turns version into a SemanticVersion and signature
 * from Base64 into the .minisig text. Every failure goes through invalid(), so each one carries
 * the same prefix.
 */
#include "app/addons/update_manifest.hpp"

#include "app/addons/minisign_signature.hpp"
#include "core/common/strict_json.hpp"

namespace quillomore::app {
namespace {

Result<UpdateManifest> invalid(const std::string& why) { return err("invalid update manifest: " + why); }

}  // namespace

Result<UpdateManifest> parse_update_manifest(std::string_view text) {
    auto parsed = json::parse_strict(text);
    if (!parsed) return invalid(parsed.error());
    const json::WireJson& root = *parsed;
    if (!root.is_object()) return invalid("not a JSON object");

    const json::WireJson* version = nullptr;
    const json::WireJson* url = nullptr;
    const json::WireJson* signature = nullptr;
    const json::WireJson* notes = nullptr;
    for (const auto& [name, value] : root.items()) {
        // Unknown members map to no slot and are skipped; a known member seen a second time is
        // refused, rather than letting one copy win.
        const json::WireJson** slot = name == "version"     ? &version
                                      : name == "url"       ? &url
                                      : name == "signature" ? &signature
                                      : name == "notes"     ? &notes
                                                            : nullptr;
        if (slot == nullptr) continue;
        if (*slot != nullptr) return invalid("`" + name + "` given twice");
        *slot = &value;
    }
    // The loop stops at the first missing or non-text field, in the order version, url, signature,
    // so only that field is reported.
    for (const auto& [name, field] : {std::pair{"version", version}, {"url", url}, {"signature", signature}}) {
        if (field == nullptr) return invalid(std::string("missing `") + name + "`");
        if (!field->is_string()) return invalid(std::string("`") + name + "` is not a text");
    }
    // A null notes is accepted and leaves notes empty, the same as an absent one.
    if (notes != nullptr && !notes->is_string() && !notes->is_null()) return invalid("`notes` is not a text");

    auto parsed_version = parse_semantic_version(version->get<std::string>());
    if (!parsed_version) return invalid(parsed_version.error());
    auto signature_text = base64_decode(signature->get<std::string>());
    if (!signature_text) return invalid("`signature` is not Base64 text");

    UpdateManifest manifest;
    manifest.version = std::move(*parsed_version);
    // url is kept as given here; the https rule is applied by the updater's check_offer.
    manifest.url = url->get<std::string>();
    manifest.signature = std::move(*signature_text);
    if (notes != nullptr && notes->is_string()) manifest.notes = notes->get<std::string>();
    return manifest;
}

}  // namespace quillomore::app
