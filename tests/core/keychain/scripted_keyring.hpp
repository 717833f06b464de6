#pragma once
// A keyring accessor for tests: an in-memory item whose next operations can be scripted to
// fail, with counts of every call that reached it.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/keychain/keychain.hpp"

namespace quillomore::testing_support {

struct ScriptedKeyringState {
    std::optional<std::string> item;  // the stored secret; absent = no item
    std::deque<std::string> open_failures;
    std::deque<std::string> read_failures, write_failures, remove_failures;
    bool throw_on_write = false;
    // Failures that last until switched off again.
    bool fail_open = false, fail_read = false, fail_write = false;
    int opens = 0, reads = 0, writes = 0, removes = 0;
    // Run at the start of every read or write, on the calling thread (to hold a caller in place).
    std::function<void()> on_read, on_write;
};

class ScriptedKeyring final : public keychain::Accessor {
public:
    explicit ScriptedKeyring(std::shared_ptr<ScriptedKeyringState> state) : state_(std::move(state)) {}
    Result<std::unique_ptr<keychain::ItemHandle>, std::string> open(std::string_view service,
                                                                    std::string_view account) override;

private:
    std::shared_ptr<ScriptedKeyringState> state_;
};

// Installs a fresh scripted keyring into the keychain module and answers its state.
std::shared_ptr<ScriptedKeyringState> install_scripted_keyring();

}  // namespace quillomore::testing_support
