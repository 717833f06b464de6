#include "app/addons/local_update_server.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/addons/minisign_signature.hpp"
#include "core/common/atomic_file.hpp"

namespace quillomore::testing_support {
namespace {

// Wraps text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s' and the shell interprets no character inside.
std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
std::string shell_quoted(const std::filesystem::path& path) { return shell_quoted(path.string()); }

void make_certificates(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::string f = shell_quoted(folder);
    const std::string script =
        "set -e; cd " + f +
        "; openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca.key -out ca.pem"
        " -days 1 -subj '/CN=Quillomore test authority' -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign 2>/dev/null"
        "; openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr"
        " -subj '/CN=127.0.0.1' 2>/dev/null"
        "; printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > server.ext"
        "; openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 1"
        " -extfile server.ext 2>/dev/null";
    if (!run_shell(script)) throw std::runtime_error("could not make the test certificates");
}

}  // namespace

// The command line is quoted again so bash receives it as a single -c argument. Only standard
// output is discarded; standard error still reaches the test log, and the openssl steps silence
// theirs themselves. On POSIX, std::system returns 0 only when the shell exited with status 0.
bool run_shell(const std::string& command_line) {
    const std::string line = "bash -c " + shell_quoted(command_line) + " >/dev/null";
    return std::system(line.c_str()) == 0;
}

std::string MinisignKeyPair::public_key_base64() const {
    // Encodes the whole public-key file, comment line included, not only the key line.
    return app::base64_encode(read_whole_file(public_key).value());
}

// Writes `data` to a fixed file beside the secret key and deletes any earlier signature first, so
// a failed run cannot hand back the previous call's .minisig. Two calls for keys in one folder
// reuse these same file names.
std::string MinisignKeyPair::sign(const std::string& data, const std::string& trusted_comment, bool legacy) const {
    const std::filesystem::path folder = secret_key.parent_path();
    const std::filesystem::path file = folder / "to-sign";
    std::ofstream(file, std::ios::binary) << data;
    const std::filesystem::path signature = folder / "to-sign.minisig";
    std::filesystem::remove(signature);
    // The key has no password; minisign still reads one line from standard input.
    const std::string line = "minisign -S " + std::string(legacy ? "-l " : "") + "-s " + shell_quoted(secret_key) +
                             " -m " + shell_quoted(file) + " -x " + shell_quoted(signature) + " -t " + shell_quoted(trusted_comment) +
                             " </dev/null";
    if (!run_shell(line)) throw std::runtime_error("minisign could not sign");
    return read_whole_file(signature).value();
}

// -W makes a key with no password and -f overwrites existing files, so a second call with the same
// name replaces the pair. Standard input is /dev/null so no prompt can wait for input.
MinisignKeyPair make_minisign_key_pair(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    MinisignKeyPair pair{folder / (name + ".pub"), folder / (name + ".key")};
    const std::string line = "minisign -G -W -f -p " + shell_quoted(pair.public_key) + " -s " + shell_quoted(pair.secret_key) +
                             " </dev/null";
    if (!run_shell(line)) throw std::runtime_error("minisign could not make a key pair");
    return pair;
}

// For tls, the certificate files must exist before SSLServer is built from their paths, which is
// why make_certificates runs first. One handler matches every GET path. It counts the request
// before taking the lock; a redirect for the exact path wins over a body, and any other path is
// 404.
LocalUpdateServer::LocalUpdateServer(const std::filesystem::path& folder, bool tls) : tls_(tls) {
    if (tls) {
        make_certificates(folder);
        ca_file_ = folder / "ca.pem";
        server_ = std::make_unique<httplib::SSLServer>((folder / "server.pem").c_str(), (folder / "server.key").c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        std::lock_guard lock(mutex_);
        if (auto r = redirects_.find(request.path); r != redirects_.end()) {
            response.set_redirect(r->second, 302);
        } else if (auto b = bodies_.find(request.path); b != bodies_.end()) {
            response.set_content(b->second, "application/octet-stream");
        } else {
            response.status = 404;
        }
    });
    // Binding to any free port on the loopback address before listening lets url() report the real
    // port at once. A result of zero or below means no socket was bound.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not listen on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that already runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// join must come after stop, or the server thread would never return from listen_after_bind;
// destroying a still-joinable std::thread would terminate the program.
LocalUpdateServer::~LocalUpdateServer() {
    server_->stop();
    thread_.join();
}

// Setting a path again replaces its body. A body is served only when the same path has no
// redirect, because the handler checks redirects first.
void LocalUpdateServer::set(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
}

void LocalUpdateServer::redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    redirects_[path] = location;
}

std::string LocalUpdateServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace quillomore::testing_support
