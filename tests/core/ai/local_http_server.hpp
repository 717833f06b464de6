#pragma once
// A small scripted HTTP/1.1 server on 127.0.0.1 for the provider client's tests: it records
// every request as it arrived (header order included) and answers each with the next scripted
// reply, which may be slow, cut short or end in a connection reset.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillomore::testing_support {

struct ScriptedReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added unless given
    std::string body;
    std::chrono::milliseconds delay{0};  // before anything is sent
    bool reset_instead = false;          // read the request, then reset the connection
    std::size_t cut_body_after = SIZE_MAX;  // close after this many body bytes
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::string body;
    std::string header(const std::string& lower_name) const;
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Replies are used in order; when they run out, every request gets a 599 reply.
    void script(std::vector<ScriptedReply> replies);
    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/v1/chat/completions") const;
    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;
    // Waits until `count` requests were answered (or the wait ends); true when they were.
    bool wait_for_answers(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void accept_loop();
    void serve(int fd);
    bool sleep_unless_stopped(std::chrono::milliseconds d);

    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<ScriptedReply> replies_;
    std::vector<RecordedRequest> requests_;
    std::size_t answered_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A TLS server with a self-signed certificate made at start: every handshake fails for a
// client that verifies certificates.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer();
    ~SelfSignedTlsServer();
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    void* ctx_ = nullptr;  // SSL_CTX
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
};

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closed_port();

std::string gzip(const std::string& data);

}  // namespace quillomore::testing_support
