#pragma once
// Where the provider key may be sent: over HTTPS to any host, or over plain HTTP only to this
// machine (local model servers). Checked before a request leaves the process.

#include <optional>
#include <string>
#include <string_view>

namespace quillomore::ai {

struct Endpoint {
    bool https = false;
    bool loopback = false;  // localhost, 127.0.0.0/8 or ::1
};

inline constexpr std::string_view kInvalidEndpoint =
    "The AI Base URL is not a valid address — check the Base URL in Settings";
inline constexpr std::string_view kInsecureEndpoint =
    "The AI Base URL must use https:// — plain http:// is allowed only for a server on this computer";

// The endpoint, or the user-facing reason it is refused.
struct EndpointCheck {
    std::optional<Endpoint> endpoint;
    std::string refusal;
};
EndpointCheck check_endpoint(std::string_view url);

bool is_loopback_host(std::string_view host);

}  // namespace quillomore::ai
