#pragma once
// What the updater's tests run against: a certificate authority and a server certificate for
// 127.0.0.1 made at test time, a minisign key pair made by the minisign tool, an HTTPS server
// that serves a manifest and packages, and a plain-HTTP server that must never be reached.

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace quillomore::testing_support {

// Runs a shell command line; false when it fails.
bool run_shell(const std::string& command_line);

// A minisign key pair in `folder`, made by the minisign tool.
struct MinisignKeyPair {
    std::filesystem::path public_key;
    std::filesystem::path secret_key;
    // The public-key file as Base64 text (the form the application is built with).
    std::string public_key_base64() const;
    // The .minisig text for `data`, signed by the minisign tool; legacy selects the old form.
    std::string sign(const std::string& data, const std::string& trusted_comment, bool legacy = false) const;
};
MinisignKeyPair make_minisign_key_pair(const std::filesystem::path& folder, const std::string& name);

// A server answering GET for every path given in `set`; other paths answer 404.
class LocalUpdateServer {
public:
    // tls: an HTTPS server with a certificate for 127.0.0.1 signed by a fresh authority in
    // `folder`; otherwise plain HTTP.
    LocalUpdateServer(const std::filesystem::path& folder, bool tls);
    ~LocalUpdateServer();
    LocalUpdateServer(const LocalUpdateServer&) = delete;
    LocalUpdateServer& operator=(const LocalUpdateServer&) = delete;

    void set(const std::string& path, std::string body);
    void redirect(const std::string& path, const std::string& location);
    std::string url(const std::string& path) const;
    std::size_t request_count() const { return requests_.load(); }
    // The authority's certificate (tls servers only).
    const std::filesystem::path& ca_file() const { return ca_file_; }

private:
    std::filesystem::path ca_file_;
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, std::string> redirects_;
    std::atomic<std::size_t> requests_{0};
    std::thread thread_;
};

}  // namespace quillomore::testing_support
