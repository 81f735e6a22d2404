/*
 * Serves canned HTTP replies to a client under test, each connection on its own thread. The accept
 * thread hands a new socket to serve, which shakes hands, reads one request, picks a reply, waits
 * if the reply says so, writes it and closes. Routes, the handler, the recorded requests and the
 * release and hang-up flags are shared under _mutex, and _changed wakes threads that wait on a
 * reply. Routes and handlers belong in place before the client sends its request, since serve
 * looks them up once, when the request is complete.
 */
#include "network/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>
#include <openssl/pem.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

std::string lowercase(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A listening socket on 127.0.0.1 with a system-chosen port.
int listenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to choose; getsockname then overwrites the
    // address with the port it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

// A TLS context serving a fresh P-256 key and a certificate for 127.0.0.1
// that signs itself: valid in every respect but that no one vouches for it.
SSL_CTX* makeSelfSignedContext(std::string& certificatePem)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that may carry extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Backdated by a minute, so that a clock running slightly behind does not find the certificate
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 24 * 3600); // the server program may run for days
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX extensions;
    X509V3_set_ctx_nodb(&extensions);
    X509V3_set_ctx(&extensions, certificate, certificate, nullptr, nullptr, 0);
    // A client that connects by address looks for it in an IP entry here; the common name alone is
    // not enough for many TLS clients.
    X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, &extensions, NID_subject_alt_name, "IP:127.0.0.1");
    // Adds a copy at the end of the list, so the extension is still ours to free.
    X509_add_ext(certificate, altName, -1);
    X509_EXTENSION_free(altName);
    // The signature covers the fields set above, so signing comes last.
    X509_sign(certificate, key, EVP_sha256());

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and key, which is why both can be
    // freed below while it lives on.
    const bool ready = key && SSL_CTX_use_certificate(context, certificate) == 1
        && SSL_CTX_use_PrivateKey(context, key) == 1;
    if (BIO* pem = BIO_new(BIO_s_mem())) {
        PEM_write_bio_X509(pem, certificate);
        char* bytes = nullptr;
        // bytes points into the BIO's own buffer, so the text is copied out before the BIO is
        // freed.
        const long length = BIO_get_mem_data(pem, &bytes);
        certificatePem.assign(bytes, static_cast<size_t>(length));
        BIO_free(pem);
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ready)
        throw std::runtime_error("cannot make the test certificate");
    return context;
}

// Reads and writes one accepted connection, plain or over TLS.
class Connection {
public:
    Connection(int socket, SSL_CTX* tls)
        : _socket(socket)
    {
        // Set before the handshake, so that a client that connects and says nothing cannot hold
        // the thread, and the destructor that joins it, for good.
        timeval timeout{2, 0};
        setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (tls) {
            _ssl = SSL_new(tls);
            SSL_set_fd(_ssl, _socket);
        }
    }
    ~Connection()
    {
        if (_ssl) {
            // The closing notice needs the socket still open, and SSL_free leaves a descriptor
            // given by SSL_set_fd open, so close comes last.
            SSL_shutdown(_ssl);
            SSL_free(_ssl);
        }
        close(_socket);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The TLS handshake (nothing to do in plain mode); empty on success.
    std::string handshake()
    {
        if (!_ssl || SSL_accept(_ssl) == 1)
            return {};
        // This text stands when OpenSSL has queued no error, as can happen when the peer just
        // drops the connection.
        char text[256] = "handshake failed";
        if (const unsigned long error = ERR_get_error())
            ERR_error_string_n(error, text, sizeof text);
        return text;
    }

    // Appends what arrives; false on end of stream, error or a 2 s silence.
    bool readMore(std::string& into)
    {
        char buffer[4096];
        const long count = _ssl ? SSL_read(_ssl, buffer, sizeof buffer) : recv(_socket, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        into.append(buffer, static_cast<size_t>(count));
        return true;
    }

    // False once the peer is gone.
    bool write(const std::string& text)
    {
        if (_ssl)
            return SSL_write(_ssl, text.data(), static_cast<int>(text.size())) > 0;
        return send(_socket, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

private:
    int _socket;
    SSL* _ssl = nullptr;
};

// Parses the request line and header lines; false when they are malformed.
bool parseHead(const std::string& head, ReceivedRequest& request)
{
    // The head arrives without its closing blank line, so a request with no headers has no line
    // break at all: lineEnd is then npos and the whole head is the request line.
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
        return false;
    request.method = requestLine.substr(0, space1);
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so 4 characters from position 4 give
    // "/a?b".
    request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const size_t next = head.find("\r\n", lineEnd + 2);
        // On the last line next is npos, and the huge length that results is cut by substr to the
        // end of the head.
        request.headers.push_back(head.substr(lineEnd + 2, next - lineEnd - 2));
        lineEnd = next;
    }
    return true;
}

} // namespace

std::string ReceivedRequest::header(const std::string& name) const
{
    // The colon keeps "Accept" from matching an "Accept-Encoding" line.
    const std::string wanted = lowercase(name) + ":";
    for (const std::string& line : headers) {
        if (lowercase(line.substr(0, wanted.size())) == wanted) {
            const size_t start = line.find_first_not_of(' ', wanted.size());
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

// The TLS context and the listener are made before the accept thread starts, since that thread and
// its handlers use them without a lock.
LocalServer::LocalServer(Mode mode)
    : _mode(mode)
{
    // A client that hangs up early must not kill the test run.
    std::signal(SIGPIPE, SIG_IGN);
    if (mode == Mode::Tls)
        _tls = makeSelfSignedContext(_certificatePem);
    _listener = listenOnLoopback(_port);
    _acceptor = std::thread(&LocalServer::acceptLoop, this);
}

// The accept thread is joined first because it alone adds to _handlers; only when the handlers
// have ended too can the listener and the TLS context go. Setting _stop under the mutex keeps a
// thread from missing the wake-up between testing its condition and falling asleep.
LocalServer::~LocalServer()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _changed.notify_all();
    _acceptor.join();
    for (std::thread& handler : _handlers)
        handler.join();
    close(_listener);
    SSL_CTX_free(_tls);
}

std::string LocalServer::url(const std::string& target) const
{
    return (_mode == Mode::Tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(_port) + target;
}

void LocalServer::route(const std::string& path, CannedReply reply)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _routes[path] = std::move(reply);
}

void LocalServer::handle(std::function<CannedReply(const ReceivedRequest&)> handler)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _handler = std::move(handler);
}

void LocalServer::writeCertificate(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << _certificatePem;
    if (!out)
        throw std::runtime_error("cannot write the test certificate to " + path);
}

// The flag is never reset, so held replies requested after this call go out without waiting.
void LocalServer::release()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _released = true;
    }
    _changed.notify_all();
}

void LocalServer::hangUp()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _hungUp = true;
    }
    _changed.notify_all();
}

std::vector<ReceivedRequest> LocalServer::received() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

std::string LocalServer::tlsFailure() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _tlsFailure;
}

// The condition runs on the caller's thread with no lock held, so it may call received() or
// tlsFailure().
bool LocalServer::waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void LocalServer::acceptLoop()
{
    while (!_stop) {
        pollfd waiting{_listener, POLLIN, 0};
        // The 20 ms limit lets the loop notice _stop; a blocking accept would keep the destructor
        // waiting for a client.
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const int socket = accept(_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        ++_connections;
        _handlers.emplace_back(&LocalServer::serve, this, socket);
    }
}

void LocalServer::serve(int socket)
{
    Connection connection(socket, _tls);
    if (std::string failure = connection.handshake(); !failure.empty()) {
        std::lock_guard<std::mutex> lock(_mutex);
        _tlsFailure = failure;
        return;
    }

    std::string data;
    size_t headEnd;
    // The blank line may be split between two reads, so the search covers all the data so far.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!connection.readMore(data))
            return;
    }
    ReceivedRequest request;
    if (!parseHead(data.substr(0, headEnd), request))
        return;
    // Such a client holds its body back until told to go on, and the reading below would wait for
    // it.
    if (lowercase(request.header("Expect")) == "100-continue")
        connection.write("HTTP/1.1 100 Continue\r\n\r\n");
    const std::string lengthText = request.header("Content-Length");
    const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
    // Bytes that came along with the head already belong to the body; the 4 skips the blank line's
    // two line breaks.
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < length) {
        if (!connection.readMore(request.body))
            return;
    }

    CannedReply reply;
    std::function<CannedReply(const ReceivedRequest&)> handler;
    bool routed = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Without a '?' find gives npos and the whole target is the key; "/a?b=1" looks up "/a".
        if (auto found = _routes.find(request.target.substr(0, request.target.find('?'))); found != _routes.end()) {
            reply = found->second;
            routed = true;
        }
        // Copied so that it can run without _mutex: a slow handler then does not block other
        // connections, and one that calls route() or received() does not deadlock.
        handler = _handler;
    }
    if (!routed && handler) {
        std::lock_guard<std::mutex> lock(_handlerMutex);
        reply = handler(request);
    }
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // Recorded before any waiting, so a test can see that a held or silent request has arrived
        // and then call release() or hangUp().
        _received.push_back(request);
        _maxConcurrent = std::max(_maxConcurrent.load(), ++_active);
        if (reply.silent) {
            _changed.wait(lock, [this] { return _hungUp || _stop; });
            --_active;
            return;
        }
        if (reply.held)
            _changed.wait(lock, [this] { return _released || _stop; });
        // The delay starts after the release of a held reply, and a stop cuts it short.
        _changed.wait_for(lock, reply.delay, [this] { return _stop.load(); });
        --_active;
        if (_stop)
            return;
    }

    std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\n";
    // With no length given, the client can tell the end of the body only by the connection
    // closing.
    if (!reply.endless)
        answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    answer += "Connection: close\r\n";
    for (const std::string& line : reply.headers)
        answer += line + "\r\n";
    connection.write(answer + "\r\n" + reply.body);
    ++_answered;
    // An empty body is left out, since writing nothing would never reveal that the client has
    // gone.
    if (reply.endless && !reply.body.empty()) {
        // Until the client hangs up (or the server stops).
        while (!_stop && connection.write(reply.body)) {
        }
    }
}

int closedPort()
{
    int port = 0;
    // Listening makes the system name a free port; closing the socket at once leaves it with no
    // listener.
    close(listenOnLoopback(port));
    return port;
}

} // namespace testsupport
