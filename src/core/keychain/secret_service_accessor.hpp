#pragma once
// The keyring accessor over the Secret Service (gnome-keyring, KWallet's bridge, ...): one
// generic password item in the default collection whose attributes carry the service and the
// account names.

#include <memory>

#include "core/keychain/keychain.hpp"

namespace quillomore::keychain {

std::shared_ptr<Accessor> make_secret_service_accessor();

}  // namespace quillomore::keychain
