#pragma once
// The AI provider's key, held in the user's keyring: one item, a process-wide cache of it
// behind one lock, and the process-wide DEGRADED flag that tells the settings file to hold the
// key itself while the keyring is failing.
//
// The keyring itself is reached through an `Accessor` installed at start-up (the Secret
// Service on Linux) or by tests (a scripted fake).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

namespace quillomore::keychain {

inline constexpr std::string_view kService = "app.quillomore";
inline constexpr std::string_view kAccount = "quillomore.ai-api-key";

struct AccessError {
    bool missing_item = false;  // the item does not exist
    std::string detail;         // what went wrong otherwise
};

// One keyring item, opened once for (service, account).
class ItemHandle {
public:
    virtual ~ItemHandle() = default;
    virtual Result<std::string, AccessError> read() = 0;
    virtual Result<void, AccessError> write(const std::string& secret) = 0;  // create or replace
    virtual Result<void, AccessError> remove() = 0;
};

class Accessor {
public:
    virtual ~Accessor() = default;
    // A handle, or the detail of why none could be opened.
    virtual Result<std::unique_ptr<ItemHandle>, std::string> open(std::string_view service,
                                                                  std::string_view account) = 0;
};

// Installs the accessor every later operation uses and forgets the cached entry, so the next
// operation opens a new handle. Start-up calls it once; tests call it per case.
void install_accessor(std::shared_ptr<Accessor> accessor);

// True while the last operation that reached the keyring failed for a reason other than a
// missing item, and after a failure to open the keyring at all (the settings file then keeps
// the key, so it is never lost).
bool degraded();

Result<std::optional<std::string>, std::string> get();
Status set(const std::string& value);
// Deletes the item; a missing item is success. When the delete fails the cache holds an
// empty key, so this process never goes on using a key the user cleared.
Status remove();
// Moves a key found in an older settings file into the keyring; true when the keyring holds
// a key afterwards (its own key wins).
bool migrate_legacy_key(const std::string& legacy);

}  // namespace quillomore::keychain
