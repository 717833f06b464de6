#pragma once
// A second client on the test's session bus: its own connection, calls that turn the main loop
// while they wait (the item under test answers from that same loop), and a record of the
// signals it sees.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace quillomore::gtk::testing {

class BusClient {
public:
    BusClient();
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    GDBusConnection* connection() const { return connection_; }
    // The reply (owned by the caller), or nullptr with the error text in `error`.
    GVariant* call(const std::string& service, const std::string& path, const std::string& interface,
                   const std::string& method, GVariant* parameters, std::string* error = nullptr);
    GVariant* property(const std::string& service, const std::string& path, const std::string& interface,
                       const std::string& name);

    // Records every signal named `member` of `interface` from anyone.
    void watch_signal(const std::string& interface, const std::string& member);
    int signals_seen(const std::string& member) const;

private:
    GDBusConnection* connection_;
    std::vector<guint> subscriptions_;
    std::vector<std::string> seen_;
};

// A StatusNotifierWatcher of the test's own: owns the watcher's name, answers
// RegisterStatusNotifierItem and keeps the services that registered.
class TestWatcher {
public:
    explicit TestWatcher(BusClient& client);
    ~TestWatcher();
    TestWatcher(const TestWatcher&) = delete;
    TestWatcher& operator=(const TestWatcher&) = delete;

    const std::vector<std::string>& registered() const { return registered_; }
    void on_register(std::string service) { registered_.push_back(std::move(service)); }

private:
    BusClient& client_;
    guint object_id_ = 0;
    std::vector<std::string> registered_;
};

}  // namespace quillomore::gtk::testing
