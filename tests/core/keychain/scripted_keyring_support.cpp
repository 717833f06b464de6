/*
 * Implements the scripted test keyring: open checks that the item names are the module's service
 * and account, then consumes a queued failure, then honours the lasting failure flag, and
 * otherwise hands out an Item sharing the same state. Each Item operation first counts itself,
 * runs the hook where it has one, and then fails with the next queued message or the lasting flag
 * before touching the stored secret. install_scripted_keyring puts a fresh keyring into the
 * keychain module and returns its state so a test can script it.
 */
#include "core/keychain/scripted_keyring.hpp"

#include <stdexcept>

namespace quillomore::testing_support {
namespace {

// Takes the front message off a queue, so each queued failure fails exactly one call.
std::optional<std::string> pop(std::deque<std::string>& q) {
    if (q.empty()) return std::nullopt;
    std::string front = std::move(q.front());
    q.pop_front();
    return front;
}

class Item final : public keychain::ItemHandle {
public:
    explicit Item(std::shared_ptr<ScriptedKeyringState> state) : state_(std::move(state)) {}

    Result<std::string, keychain::AccessError> read() override {
        // Counting comes first, so failed reads count as calls that reached the keyring.
        ++state_->reads;
        if (state_->on_read) state_->on_read();
        if (auto f = pop(state_->read_failures)) return err(keychain::AccessError{false, *f});
        if (state_->fail_read) return err(keychain::AccessError{false, "locked"});
        // Only this error sets missing_item; the scripted failures above never do.
        if (!state_->item) return err(keychain::AccessError{true, "missing"});
        return *state_->item;
    }
    Result<void, keychain::AccessError> write(const std::string& secret) override {
        ++state_->writes;
        if (state_->on_write) state_->on_write();
        // Throwing before the queue is popped leaves queued write failures for later calls.
        if (state_->throw_on_write) throw std::runtime_error("accessor crashed");
        if (auto f = pop(state_->write_failures)) return err(keychain::AccessError{false, *f});
        if (state_->fail_write) return err(keychain::AccessError{false, "locked"});
        state_->item = secret;
        return {};
    }
    // Remove has no hook and no lasting failure flag; only queued failures and a missing item stop
    // it.
    Result<void, keychain::AccessError> remove() override {
        ++state_->removes;
        if (auto f = pop(state_->remove_failures)) return err(keychain::AccessError{false, *f});
        if (!state_->item) return err(keychain::AccessError{true, "missing"});
        state_->item.reset();
        return {};
    }

private:
    std::shared_ptr<ScriptedKeyringState> state_;
};

}  // namespace

Result<std::unique_ptr<keychain::ItemHandle>, std::string> ScriptedKeyring::open(std::string_view service,
                                                                                 std::string_view account) {
    ++state_->opens;
    // A call for any other item is counted as an open but fails before a queued failure is used.
    if (service != keychain::kService || account != keychain::kAccount) return err(std::string("wrong item"));
    if (auto f = pop(state_->open_failures)) return err(std::move(*f));
    if (state_->fail_open) return err(std::string("no secret service"));
    return std::unique_ptr<keychain::ItemHandle>(std::make_unique<Item>(state_));
}

std::shared_ptr<ScriptedKeyringState> install_scripted_keyring() {
    auto state = std::make_shared<ScriptedKeyringState>();
    keychain::install_accessor(std::make_shared<ScriptedKeyring>(state));
    return state;
}

}  // namespace quillomore::testing_support
