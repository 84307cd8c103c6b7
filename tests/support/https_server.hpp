// A small https server on 127.0.0.1 for the download tests, with
// self-signed certificates the test makes. It serves fixed answers by path:
// a status and a body, a redirect, an answer without a length, or none at
// all (it holds the connection until the client gives up). It stops when
// destroyed; every wait in it is bounded. Header-only, on OpenSSL.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <SDL.h>
#include <SDL_image.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/device/device.hpp"

namespace testsupport {

// A self-signed certificate and its key, in PEM.
struct TestCert {
    std::string certPem, keyPem;
};

namespace detail {

inline std::string bioText(BIO* b) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return std::string(data, static_cast<size_t>(n));
}

inline void addExt(X509* x, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("certificate extension");
    X509_add_ext(x, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace detail

// `altName` is the subject alternative name, "IP:127.0.0.1" or "DNS:name".
inline TestCert makeCert(const std::string& altName, const std::string& commonName = "orrinvale test") {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("key generation");
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(std::random_device{}() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(x, name);
    detail::addExt(x, NID_basic_constraints, "critical,CA:TRUE");
    detail::addExt(x, NID_key_usage, "critical,digitalSignature,keyCertSign");
    detail::addExt(x, NID_subject_alt_name, altName.c_str());
    detail::addExt(x, NID_subject_key_identifier, "hash");
    X509_sign(x, key, EVP_sha256());
    TestCert out;
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    out.certPem = detail::bioText(b);
    BIO_free(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    out.keyPem = detail::bioText(b);
    BIO_free(b);
    X509_free(x);
    EVP_PKEY_free(key);
    return out;
}

// Writes `text` to a file in `dir` and returns its path.
inline std::string writeFile(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

class HttpsServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string location;  // a redirect's target
        bool noLength = false;  // the body without a length: read until the connection closes
        bool silent = false;    // no answer at all: the connection is held

        static Answer ok(std::string body) { return code(200, std::move(body)); }
        static Answer code(int code, std::string body) {
            Answer a;
            a.status = code;
            a.body = std::move(body);
            return a;
        }
        static Answer redirect(std::string to) {
            Answer a = code(302, "");
            a.location = std::move(to);
            return a;
        }
        static Answer unsized(std::string body) {
            Answer a = ok(std::move(body));
            a.noLength = true;
            return a;
        }
        static Answer none() {
            Answer a;
            a.silent = true;
            return a;
        }
    };

    explicit HttpsServer(const TestCert& cert) {
        std::signal(SIGPIPE, SIG_IGN);  // a client that gives up must not end the test
        ctx_ = SSL_CTX_new(TLS_server_method());
        BIO* b = BIO_new_mem_buf(cert.certPem.data(), static_cast<int>(cert.certPem.size()));
        X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        b = BIO_new_mem_buf(cert.keyPem.data(), static_cast<int>(cert.keyPem.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        if (!x || !key || SSL_CTX_use_certificate(ctx_, x) != 1 || SSL_CTX_use_PrivateKey(ctx_, key) != 1)
            throw std::runtime_error("server certificate");
        X509_free(x);
        EVP_PKEY_free(key);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("server socket");
        port_ = ntohs(a.sin_port);
        loop_ = std::thread([this] { acceptLoop(); });
    }

    ~HttpsServer() {
        stop_ = true;
        if (loop_.joinable()) loop_.join();
        for (auto& t : conns_)
            if (t.joinable()) t.join();
        ::close(fd_);
        SSL_CTX_free(ctx_);
    }

    void answer(const std::string& path, Answer a) {
        std::lock_guard<std::mutex> l(m_);
        answers_[path] = std::move(a);
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // Requests that reached the server for `path` (after the handshake).
    int requests(const std::string& path) {
        std::lock_guard<std::mutex> l(m_);
        return hits_[path];
    }
    // Answers to `path` written whole.
    int served(const std::string& path) {
        std::lock_guard<std::mutex> l(m_);
        return served_[path];
    }

private:
    static constexpr int kHoldMs = 10000;  // the longest a silent answer holds a connection

    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            conns_.emplace_back([this, c] { serve(c); });
        }
    }

    void serve(int c) {
        timeval tv{2, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        if (SSL_accept(ssl) == 1) respond(ssl, c);
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ::close(c);
    }

    void respond(SSL* ssl, int c) {
        std::string req;
        char buf[2048];
        while (req.find("\r\n\r\n") == std::string::npos && req.size() < 16384) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) return;
            req.append(buf, static_cast<size_t>(n));
        }
        const size_t sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        const std::string path = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        Answer a;
        {
            std::lock_guard<std::mutex> l(m_);
            ++hits_[path];
            auto it = answers_.find(path);
            if (it != answers_.end()) {
                a = it->second;
            } else {
                a.status = 404;
                a.body = "not here";
            }
        }
        if (a.silent) {
            // Held until the client goes, the server stops or the hold ends.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldMs);
            while (!stop_ && std::chrono::steady_clock::now() < until) {
                pollfd p{c, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    char b;
                    if (::recv(c, &b, 1, MSG_PEEK) <= 0) return;
                    if (SSL_read(ssl, buf, sizeof buf) <= 0) return;
                }
            }
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nConnection: close\r\n";
        if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
        if (!a.noLength) head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
        head += "\r\n";
        const std::string all = head + a.body;
        for (size_t off = 0; off < all.size() && !stop_;) {
            const int n = SSL_write(ssl, all.data() + off, static_cast<int>(std::min<size_t>(all.size() - off, 16384)));
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
        std::lock_guard<std::mutex> l(m_);
        ++served_[path];
    }

    SSL_CTX* ctx_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread loop_;
    std::vector<std::thread> conns_;  // touched by the accept loop only, joined after it
    std::mutex m_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    std::map<std::string, int> served_;
};

// A picture of one colour, encoded as PNG (or JPEG) through a file in `dir`.
inline std::string pictureBytes(const std::filesystem::path& dir, int w, int h, uint32_t argb, bool jpeg = false) {
    std::filesystem::create_directories(dir);
    const auto path = (dir / (jpeg ? "picture.jpg" : "picture.png")).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    const int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("picture fixture");
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A server on 127.0.0.1 whose certificate only this test trusts: the
// certificate goes to a CA file in `dir`, and the device's settings file
// (written there too) names it as "download_ca_file".
struct TrustedServer {
    explicit TrustedServer(const std::filesystem::path& dir)
        : dir(dir), cert(makeCert("IP:127.0.0.1")), server(cert), caFile(writeFile(dir, "ca.pem", cert.certPem)) {
        useSettings({});
    }
    // Writes the settings file: the CA file and `more` key-value lines.
    void useSettings(const std::map<std::string, std::string>& more) {
        std::string text = "download_ca_file = " + caFile + "\n";
        for (const auto& [k, v] : more) text += k + " = " + v + "\n";
        rt::device::setSettingsFile(writeFile(dir, "settings.ini", text));
    }
    std::filesystem::path dir;
    TestCert cert;
    HttpsServer server;
    std::string caFile;
};

}  // namespace testsupport
