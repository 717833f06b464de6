#include "core/keychain/keychain.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/common/log_line.hpp"

namespace quillomore::keychain {
namespace {

struct CachedEntry {
    std::optional<std::string> cached_key;
    std::unique_ptr<ItemHandle> handle;
};

struct Module {
    std::mutex lock;  // ENTRY: held for the whole of each operation, keyring call included
    std::optional<CachedEntry> entry;
    std::shared_ptr<Accessor> accessor;
    bool poisoned = false;
};

Module& module() {
    static Module m;
    return m;
}

std::atomic<bool> g_degraded{false};

// Runs `body` with the held lock and the (opened) entry.
template <class R, class Body>
R with_entry(Body&& body) {
    Module& m = module();
    std::unique_lock guard(m.lock);
    if (m.poisoned) return err("Keychain entry lock poisoned");
    if (!m.entry) {
        // A keyring that cannot be opened cannot hold the key either: the flag makes the
        // settings file keep it, so a key saved now is not lost.
        if (!m.accessor) {
            g_degraded = true;
            return err("Failed to open Keychain entry: no keyring is available");
        }
        auto handle = m.accessor->open(kService, kAccount);
        if (!handle) {
            g_degraded = true;
            return err("Failed to open Keychain entry: " + handle.error());
        }
        m.entry = CachedEntry{std::nullopt, std::move(handle).value()};
    }
    try {
        return body(*m.entry);
    } catch (...) {
        m.poisoned = true;
        throw;
    }
}

}  // namespace

void install_accessor(std::shared_ptr<Accessor> accessor) {
    Module& m = module();
    std::lock_guard guard(m.lock);
    m.accessor = std::move(accessor);
    m.entry.reset();
    m.poisoned = false;
    g_degraded = false;
}

bool degraded() { return g_degraded.load(); }

namespace {

// The bodies of get and set, for a caller that already holds the entry.
Result<std::optional<std::string>, std::string> read_held(CachedEntry& e) {
    if (e.cached_key) return std::optional<std::string>{*e.cached_key};
    auto read = e.handle->read();
    if (read) {
        g_degraded = false;
        e.cached_key = *read;
        return std::optional<std::string>{std::move(read).value()};
    }
    if (read.error().missing_item) {
        g_degraded = false;
        return std::optional<std::string>{};
    }
    g_degraded = true;
    return err("Keychain read failed: " + read.error().detail);
}

Status write_held(CachedEntry& e, const std::string& value) {
    auto written = e.handle->write(value);
    if (!written) {
        g_degraded = true;
        return err("Keychain write failed: " + written.error().detail);
    }
    g_degraded = false;
    e.cached_key = value;
    return {};
}

}  // namespace

Result<std::optional<std::string>, std::string> get() {
    using R = Result<std::optional<std::string>, std::string>;
    return with_entry<R>([](CachedEntry& e) -> R { return read_held(e); });
}

Status set(const std::string& value) {
    return with_entry<Status>([&](CachedEntry& e) -> Status { return write_held(e, value); });
}

Status remove() {
    return with_entry<Status>([](CachedEntry& e) -> Status {
        auto removed = e.handle->remove();
        if (!removed && !removed.error().missing_item) {
            g_degraded = true;
            // The user cleared the key: this process stops using it even though the item is
            // still in the keyring (the caller reports the failure).
            e.cached_key = std::string();
            return err("Keychain delete failed: " + removed.error().detail);
        }
        g_degraded = false;
        e.cached_key.reset();
        return {};
    });
}

bool migrate_legacy_key(const std::string& legacy) {
    // The check and the write under one hold: a key saved between them would be overwritten
    // with the old one.
    using R = Result<bool, std::string>;
    bool opened = false;
    R moved = with_entry<R>([&](CachedEntry& e) -> R {
        opened = true;
        auto current = read_held(e);
        if (!current) return err("failed to read Keychain during AI-key migration: " + current.error());
        if (current->has_value()) return true;
        if (auto stored = write_held(e, legacy); !stored) {
            return err("failed to migrate AI key to Keychain: " + stored.error());
        }
        return true;
    });
    if (!moved) {
        log_line(opened ? moved.error() : "failed to read Keychain during AI-key migration: " + moved.error());
        return false;
    }
    return *moved;
}

}  // namespace quillomore::keychain
