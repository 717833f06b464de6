/*
 * Implements the loopback test servers. The plain HTTP server runs an acceptor thread and one
 * thread per connection; each thread records its request under a mutex and answers with the next
 * scripted reply. The TLS server only attempts handshakes with a throwaway self-signed
 * certificate. closed_port yields a port nothing listens on, and gzip encodes test bodies. The
 * HTTP server's mutex and condition variable guard the reply queue, the recorded requests, the
 * answered count and the stop flag; destruction sets the flag, wakes sleepers and joins every
 * thread before the listening socket is closed.
 */
#include "core/ai/local_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quillomore::testing_support {
namespace {

int listen_on_loopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Accepts with a short poll so a stopping server is noticed; -1 when stopping.
template <class Stopping>
int accept_polling(int listen_fd, Stopping&& stopping) {
    // Polls in 50 ms slices so the stopping predicate is rechecked at least that often; a failed
    // accept just loops again.
    while (!stopping()) {
        pollfd p{listen_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) return fd;
        }
    }
    return -1;
}

bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL stops a peer that already closed from raising SIGPIPE. A short send
        // continues from the offset, and an error or zero return ends with false.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string lower(std::string s) {
    // Casting to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void reset_and_close(int fd) {
    // A linger of zero seconds makes close send a reset instead of an orderly shutdown, so the
    // client sees the connection reset.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

}  // namespace

// Does a case-insensitive lookup of the first header with this name. The argument must already be
// lowercase, and an absent header gives an empty string.
std::string RecordedRequest::header(const std::string& lower_name) const {
    for (const auto& [name, value] : headers) {
        if (lower(name) == lower_name) return value;
    }
    return {};
}

LocalHttpServer::LocalHttpServer() {
    listen_fd_ = listen_on_loopback(port_);
    // The listening socket exists before the acceptor starts, so port() is usable as soon as
    // construction returns.
    acceptor_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the lock so waiters in sleep_unless_stopped see it. Connection
        // threads are joined after the acceptor, so no thread can be added while they are being
        // joined.
        stopping_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listen_fd_);
}

void LocalHttpServer::script(std::vector<ScriptedReply> replies) {
    std::lock_guard lock(mutex_);
    // Replaces any replies still queued rather than appending to them.
    replies_.assign(replies.begin(), replies.end());
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LocalHttpServer::request_count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LocalHttpServer::wait_for_answers(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Returns false if the limit passes before answered_ reaches count.
    return changed_.wait_for(lock, limit, [&] { return answered_ >= count; });
}

bool LocalHttpServer::sleep_unless_stopped(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    // Returns true after sleeping the full duration and false as soon as the server is stopping,
    // so a delayed reply never holds up destruction.
    return !changed_.wait_for(lock, d, [&] { return stopping_; });
}

void LocalHttpServer::accept_loop() {
    for (;;) {
        const int fd = accept_polling(listen_fd_, [&] {
            std::lock_guard lock(mutex_);
            return stopping_;
        });
        if (fd < 0) return;
        std::lock_guard lock(mutex_);
        // Each connection gets its own thread, added under the same lock the destructor takes.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalHttpServer::serve(int fd) {
    // One request per connection: read the head, then the body by Content-Length.
    std::string data;
    char buf[65536];
    std::size_t head_end;
    // Reads until the blank line that ends the head. A socket that closes or fails before then is
    // dropped without recording anything.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(fd);
            return;
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    RecordedRequest request;
    const std::string head = data.substr(0, head_end);
    std::size_t line_start = head.find("\r\n");
    const std::string request_line = head.substr(0, line_start);
    // For a request line such as POST /v1/chat/completions HTTP/1.1, the method is the text before
    // the first space and the target is the text between the first and last spaces.
    request.method = request_line.substr(0, request_line.find(' '));
    request.target = request_line.substr(request.method.size() + 1, request_line.rfind(' ') - request.method.size() - 1);
    std::size_t content_length = 0;
    // line_start points at the CRLF before each header line. Each pass takes the text up to the
    // next CRLF, or the rest of the head for the last line.
    while (line_start != std::string::npos && line_start + 2 <= head.size()) {
        const std::size_t next = head.find("\r\n", line_start + 2);
        const std::string line = head.substr(line_start + 2, next == std::string::npos ? std::string::npos
                                                                                        : next - line_start - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            // Only leading spaces are trimmed from values, and names keep the case they were sent
            // in.
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(line.substr(0, colon), value);
            if (lower(line.substr(0, colon)) == "content-length") content_length = std::stoul(value);
        }
        line_start = next;
    }
    // Bytes already read past the head start the body; the rest is read until Content-Length is
    // reached or the client closes.
    request.body = data.substr(head_end + 4);
    while (request.body.size() < content_length) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.body.append(buf, static_cast<std::size_t>(n));
    }

    ScriptedReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // The request is recorded before its reply is chosen. With the queue empty, the reply is a
        // 599 with an empty body.
        if (replies_.empty()) {
            reply.status = 599;
        } else {
            reply = replies_.front();
            replies_.pop_front();
        }
    }
    // A delay cut short by stopping closes the socket with no reply, and the request is not
    // counted as answered.
    if (reply.delay.count() > 0 && !sleep_unless_stopped(reply.delay)) {
        ::close(fd);
        return;
    }
    if (reply.reset_instead) {
        reset_and_close(fd);
    } else {
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
        bool has_length = false;
        for (const auto& [name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
            has_length = has_length || lower(name) == "content-length";
        }
        // The added Content-Length is the full body size even when cut_body_after truncates the
        // body, so the client sees a short body.
        if (!has_length) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body.substr(0, reply.cut_body_after);
        send_all(fd, out);
        // A truncated body ends in a reset. Otherwise the write side is shut and the client's
        // remaining data is drained until it closes.
        if (reply.cut_body_after < reply.body.size()) {
            reset_and_close(fd);
        } else {
            ::shutdown(fd, SHUT_WR);
            // Let the client read everything before the socket goes away.
            while (::recv(fd, buf, sizeof buf, 0) > 0) {
            }
            ::close(fd);
        }
    }
    {
        std::lock_guard lock(mutex_);
        // answered_ counts every connection that got past the head and the delay, reset replies
        // included, and wait_for_answers wakes on it.
        ++answered_;
    }
    changed_.notify_all();
}

SelfSignedTlsServer::SelfSignedTlsServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    // The context holds its own references after these calls, so the local certificate and key can
    // be freed here.
    X509_free(cert);
    EVP_PKEY_free(key);
    ctx_ = ctx;

    listen_fd_ = listen_on_loopback(port_);
    acceptor_ = std::thread([this, ctx] {
        // Serves one handshake at a time until the server stops.
        for (;;) {
            const int fd = accept_polling(listen_fd_, [&] { return stopping_.load(); });
            if (fd < 0) return;
            SSL* ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            SSL_accept(ssl);  // fails once the client refuses the certificate
            SSL_free(ssl);
            ::close(fd);
        }
    });
}

SelfSignedTlsServer::~SelfSignedTlsServer() {
    // stopping_ is atomic because the acceptor reads it without a lock; the acceptor notices
    // within one 50 ms poll.
    stopping_ = true;
    acceptor_.join();
    ::close(listen_fd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

// Binds a free port and closes it at once, so a connect made right afterwards finds no listener.
std::uint16_t closed_port() {
    std::uint16_t port = 0;
    const int fd = listen_on_loopback(port);
    ::close(fd);
    return port;
}

std::string gzip(const std::string& data) {
    z_stream z{};
    // Window bits of 15 + 16 ask zlib for a gzip header and trailer rather than a zlib wrapper.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // compressBound plus 32 spare bytes leaves room for the gzip header and trailer, so one
    // deflate call with Z_FINISH can write the whole output.
    std::string out(compressBound(static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace quillomore::testing_support
