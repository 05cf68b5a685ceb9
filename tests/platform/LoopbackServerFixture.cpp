/*
 * Serves HTTP and WebSocket clients on a loopback port, from one network thread that runs the
 * io_context. Each accepted socket gets an HttpSession, which records a request, asks the test's
 * handler for a Reply and acts on it; a handshake that is accepted moves the stream into a
 * WsSession. Test threads talk to the network thread through Impl: its mutex guards the records
 * and settings, its condition variable wakes the waiting calls, and pushes or closes are posted to
 * the io_context. Sessions live as long as a pending operation or one of Impl's lists holds a
 * shared_ptr to them.
 */
#include "LoopbackServerFixture.h"

#include "tests/support/TestLabel.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quadlo::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

struct Certificate {
    std::string certPem;
    std::string keyPem;
};

// BIO_get_mem_data only points into the BIO's own memory, so the text is copied before the caller
// frees the BIO.
std::string ToPem(BIO* bio)
{
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// A fresh self-signed certificate for localhost and 127.0.0.1.
Certificate MakeCertificate()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("cannot create a test certificate");
    // The field counts from zero: 2 means X.509 version 3, which is the version that allows
    // extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day ahead, so a small clock difference does not make it "not
    // yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer and subject are the same name, as a self-signed certificate needs; the extension
    // context below names the same certificate twice for that reason.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signed last, because the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());

    Certificate result;
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    result.certPem = ToPem(certBio);
    BIO* keyBio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    result.keyPem = ToPem(keyBio);
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}

// Copies the request into plain strings that outlive the Beast message. When a header is repeated,
// the last value wins, since the map holds one value per name.
RecordedRequest Record(const http::request<http::string_body>& request)
{
    RecordedRequest recorded;
    recorded.method = std::string(request.method_string());
    recorded.target = std::string(request.target());
    for (const auto& field : request) {
        std::string name(field.name_string());
        // Taking the character as unsigned keeps bytes above 127 from reaching tolower as negative
        // values, which it does not allow.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        recorded.headers[name] = std::string(field.value());
    }
    recorded.body = request.body();
    recorded.upgrade = websocket::is_upgrade(request);
    return recorded;
}

// Hides the stream type, so that plain and TLS sessions fit in one list and take the same
// commands.
class WsSessionBase {
public:
    virtual ~WsSessionBase() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close(int code) = 0;
    virtual void Drop() = 0;
};

} // namespace

struct LoopbackServer::Impl {
    Options options;
    // Guards the handler, requests, messages, sessions and the echo and reading flags. It is not
    // recursive, so code that holds it must not call back into a method that locks.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::function<Reply(const RecordedRequest&)> handler;
    std::vector<RecordedRequest> requests;
    std::vector<std::string> messages;
    bool echo = true;
    bool reading = true;

    net::io_context io;
    // Needs `io` to be constructed first and destroyed last, which the order of declaration
    // ensures.
    tcp::acceptor acceptor{io};
    std::optional<ssl::context> tls;
    std::filesystem::path caFile;
    std::vector<std::shared_ptr<WsSessionBase>> sessions; // network thread only
    // Holding a session here is what keeps its socket open once no operation is pending. The void
    // pointer lets both kinds of HttpSession share the list.
    std::vector<std::shared_ptr<void>> held; // connections that hang, network thread only
    std::thread thread;

    template <class Predicate>
    bool WaitFor(double timeoutSeconds, Predicate predicate) const
    {
        // The predicate runs with the mutex held, so it may read the guarded fields directly but
        // must not lock. The result is its final value, so a condition met right at the timeout
        // still counts.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), predicate);
    }

    // Records the request, then calls a copy of the handler outside the lock, so a handler may
    // itself call Requests() or OnRequest() without a deadlock. With no handler set, the default
    // Reply answers 200 with "{}" and accepts handshakes. Waiters are woken before the handler
    // runs, so WaitForRequests can return before the client has its answer.
    Reply Decide(RecordedRequest recorded)
    {
        std::function<Reply(const RecordedRequest&)> decide;
        {
            std::lock_guard lock(mutex);
            requests.push_back(recorded);
            decide = handler;
        }
        changed.notify_all();
        return decide ? decide(recorded) : Reply{};
    }

    void Message(const std::string& text)
    {
        {
            std::lock_guard lock(mutex);
            messages.push_back(text);
        }
        changed.notify_all();
    }

    void AddSession(std::shared_ptr<WsSessionBase> session)
    {
        {
            std::lock_guard lock(mutex);
            sessions.push_back(std::move(session));
        }
        changed.notify_all();
    }

    void RemoveSession(WsSessionBase* session)
    {
        {
            std::lock_guard lock(mutex);
            std::erase_if(sessions, [&](const auto& s) { return s.get() == session; });
        }
        changed.notify_all();
    }

    // Returns at once; the action runs later on the network thread, where the streams are used. It
    // works on a copy of the list because Drop calls RemoveSession, which locks the mutex and
    // erases from the list being walked. A session that joins after the copy is not reached, so a
    // test should first wait for the sessions it expects.
    void ForEachSession(std::function<void(WsSessionBase&)> action)
    {
        net::post(io, [this, action] {
            std::vector<std::shared_ptr<WsSessionBase>> all;
            {
                std::lock_guard lock(mutex);
                all = sessions;
            }
            for (auto& session : all)
                action(*session);
        });
    }

    void Accept();
};

namespace {

// One WebSocket connection after its HTTP request has been read. Each asynchronous handler
// captures a shared_ptr to the session, so it cannot be destroyed while an operation is under way.
template <class Stream>
class WsSession final : public WsSessionBase, public std::enable_shared_from_this<WsSession<Stream>> {
public:
    WsSession(Stream stream, LoopbackServer::Impl& server) : _ws(std::move(stream)), _server(server) {}

    void Run(http::request<http::string_body> request, bool reading, bool echo)
    {
        _reading = reading;
        _echo = echo;
        auto protocol = std::string(request[http::field::sec_websocket_protocol]);
        // Picks the first protocol the client offers: "a, b" gives "a". Without a comma, find
        // returns npos and the whole value is kept; an empty one adds no header to the response.
        protocol = protocol.substr(0, protocol.find(','));
        _ws.set_option(websocket::stream_base::decorator([protocol](websocket::response_type& response) {
            if (!protocol.empty())
                response.set(http::field::sec_websocket_protocol, protocol);
        }));
        _ws.async_accept(request, [self = this->shared_from_this()](error_code ec) {
            if (ec)
                return;
            // Joins the list only after the handshake succeeded, so OpenSessions does not count
            // failed ones. For a session that does not read, this list is also what keeps it
            // alive.
            self->_server.AddSession(self);
            if (self->_reading)
                self->Read();
        });
    }

    // Beast allows one write at a time, so texts queue up and the front one is the one being
    // written. A size of 1 after the push means that nothing was in flight; with "a" still being
    // written, "b" makes it 2 and waits for WriteNext's handler.
    void Send(std::string text) override
    {
        _writes.push_back(std::move(text));
        if (_writes.size() == 1)
            WriteNext();
    }

    // The session leaves the list whether the closing handshake succeeds or fails. A pending read
    // may remove it too; the second removal finds nothing and does no harm.
    void Close(int code) override
    {
        _ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(code)),
                        [self = this->shared_from_this()](error_code) { self->_server.RemoveSession(self.get()); });
    }

    void Drop() override
    {
        // Works on the TCP socket beneath any TLS and WebSocket layers, so neither a close frame
        // nor a TLS goodbye is sent. The caller's copy of the list keeps this object alive past
        // RemoveSession.
        error_code ignored;
        beast::get_lowest_layer(_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(_ws).socket().close(ignored);
        _server.RemoveSession(this);
    }

private:
    void Read()
    {
        // Reads one whole message, then starts the next read from its handler. An error, which
        // includes the peer's close, ends the loop and takes the session off the list.
        _ws.async_read(_buffer, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec)
                return self->_server.RemoveSession(self.get());
            std::string text = beast::buffers_to_string(self->_buffer.data());
            // The buffer would otherwise still hold this message when the next one is added behind
            // it.
            self->_buffer.consume(self->_buffer.size());
            // Recorded before the echo is sent, so a client that has the echo can rely on finding
            // its message in Messages().
            self->_server.Message(text);
            if (self->_echo)
                self->Send(text);
            self->Read();
        });
    }

    // The write refers to the front string without copying it, so it stays in the queue until the
    // handler pops it. Adding to the end of a deque does not move the elements already there.
    // After an error, the texts still queued are not written.
    void WriteNext()
    {
        _ws.text(true);
        _ws.async_write(net::buffer(_writes.front()), [self = this->shared_from_this()](error_code ec, std::size_t) {
            self->_writes.pop_front();
            if (!ec && !self->_writes.empty())
                self->WriteNext();
        });
    }

    websocket::stream<Stream> _ws;
    LoopbackServer::Impl& _server;
    beast::flat_buffer _buffer;
    std::deque<std::string> _writes;
    bool _reading = true;
    bool _echo = true;
};

// One HTTP connection, serving request after request while both sides keep it alive. It stays
// alive through the handlers of its operations, so returning without starting a new one lets the
// connection end.
template <class Stream>
class HttpSession final : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(Stream stream, LoopbackServer::Impl& server) : _stream(std::move(stream)), _server(server) {}

    void Run()
    {
        // Decided at compile time, because a plain tcp_stream has no async_handshake to call.
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            _stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
                if (!ec)
                    self->Read();
            });
        } else {
            Read();
        }
    }

private:
    void Read()
    {
        // Cleared so that nothing of the previous request remains. The buffer is kept, as it may
        // already hold bytes of the next one.
        _request = {};
        http::async_read(_stream, _buffer, _request, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (!ec)
                self->Handle();
        });
    }

    void Handle()
    {
        RecordedRequest recorded = Record(_request);
        // The first flag that matches decides, in the order hang, stall, drop; a handshake is
        // considered only when none is set.
        Reply reply = _server.Decide(recorded);
        if (reply.hang) {
            net::post(_server.io, [self = this->shared_from_this()] { self->_server.held.push_back(self); });
            return;
        }
        if (reply.stall) {
            // Announces the full length but sends half: the default body "{}" gives Content-Length
            // 2 and a single "{". The text is a member because async_write only refers to it, and
            // the session is held afterwards so the client keeps waiting instead of seeing an end.
            _partial = "HTTP/1.1 " + std::to_string(reply.status) +
                " OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
                "\r\n\r\n" + reply.body.substr(0, reply.body.size() / 2);
            net::async_write(_stream, net::buffer(_partial),
                             [self = this->shared_from_this()](error_code, std::size_t) {
                                 net::post(self->_server.io, [self] { self->_server.held.push_back(self); });
                             });
            return;
        }
        if (reply.drop) {
            error_code ignored;
            beast::get_lowest_layer(_stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(_stream).socket().close(ignored);
            return;
        }
        // A handshake refused with 400 or above falls through to the ordinary HTTP answer below.
        if (recorded.upgrade && reply.status < 400) {
            bool reading, echo;
            {
                // The flags are copied for the new session, so SetEcho and SetReading do not
                // affect sessions that have already been through here.
                std::lock_guard lock(_server.mutex);
                reading = _server.reading;
                echo = _server.echo;
            }
            // The stream and the request move out, so this HttpSession must not use them again; it
            // goes away when the current handler ends.
            std::make_shared<WsSession<Stream>>(std::move(_stream), _server)->Run(std::move(_request), reading, echo);
            return;
        }
        // Kept as a member because the write refers to it until its handler runs, which also reads
        // keep_alive from it.
        _response = {};
        _response.version(_request.version());
        _response.result(static_cast<http::status>(reply.status));
        _response.set(http::field::content_type, "application/json");
        _response.body() = reply.body;
        _response.keep_alive(_request.keep_alive());
        // Sets Content-Length from the body, so it must come after the body is assigned.
        _response.prepare_payload();
        http::async_write(_stream, _response, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec)
                return;
            if (self->_response.keep_alive())
                return self->Read();
            // Closes only the sending direction: the client sees the end of the stream after the
            // complete answer.
            error_code ignored;
            beast::get_lowest_layer(self->_stream).socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    Stream _stream;
    LoopbackServer::Impl& _server;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
    std::string _partial;
};

} // namespace

// Takes one connection and then calls itself for the next, so one accept is pending at a time. An
// error ends the loop, and no further clients are served.
void LoopbackServer::Impl::Accept()
{
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (ec)
            return;
        // Sends small frames at once instead of letting TCP gather them. A failure here is not
        // checked, as the connection works without it.
        socket.set_option(tcp::no_delay(true), ec);
        if (tls)
            std::make_shared<HttpSession<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), *this)
                ->Run();
        else
            std::make_shared<HttpSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), *this)->Run();
        Accept();
    });
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{})
{}

LoopbackServer::LoopbackServer(Options options) : _impl(std::make_shared<Impl>())
{
    RequireNotUnit("a loopback peer");
    auto& impl = *_impl;
    impl.options = options;
    if (options.tls) {
        auto certificate = MakeCertificate();
        impl.tls.emplace(ssl::context::tls_server);
        impl.tls->use_certificate_chain(net::buffer(certificate.certPem));
        impl.tls->use_private_key(net::buffer(certificate.keyPem), ssl::context::pem);
        // The process id and this counter together give each server its own file, even when
        // several test programs run at once.
        static std::atomic<int> serial{0};
        impl.caFile = std::filesystem::temp_directory_path() /
            ("quadlo-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".pem");
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the constructor returns.
        std::ofstream(impl.caFile) << certificate.certPem;
    }
    // Port 0 lets the system pick a free one, so servers do not collide; Port() reports which it
    // was.
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    impl.acceptor.open(endpoint.protocol());
    impl.acceptor.set_option(net::socket_base::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen();
    // The first accept must be pending before the thread starts, because run() returns immediately
    // when there is no work. The socket already listens here, so clients may connect as soon as
    // the constructor returns.
    impl.Accept();
    impl.thread = std::thread([&io = impl.io] { io.run(); });
}

LoopbackServer::~LoopbackServer()
{
    // Stopping and joining come first: after that no handler can touch the lists, so they are
    // cleared without the mutex. Actions that were posted but have not run are dropped.
    _impl->io.stop();
    _impl->thread.join();
    _impl->sessions.clear();
    _impl->held.clear();
    if (!_impl->caFile.empty())
        std::filesystem::remove(_impl->caFile);
}

std::uint16_t LoopbackServer::Port() const
{
    return _impl->acceptor.local_endpoint().port();
}

std::string LoopbackServer::HttpUrl() const
{
    return std::string(_impl->options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port());
}

std::string LoopbackServer::WsUrl() const
{
    return std::string(_impl->options.tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(Port());
}

std::string LoopbackServer::CaFile() const
{
    // Empty for a server without TLS.
    return _impl->caFile.string();
}

void LoopbackServer::OnRequest(std::function<Reply(const RecordedRequest&)> handler)
{
    std::lock_guard lock(_impl->mutex);
    _impl->handler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

bool LoopbackServer::WaitForRequests(std::size_t count, double timeoutSeconds) const
{
    // Counts from the server's start, not from the last call: after two requests, waiting for one
    // more means passing 3.
    return _impl->WaitFor(timeoutSeconds, [&] { return _impl->requests.size() >= count; });
}

void LoopbackServer::SetEcho(bool echo)
{
    std::lock_guard lock(_impl->mutex);
    _impl->echo = echo;
}

void LoopbackServer::SetReading(bool reading)
{
    std::lock_guard lock(_impl->mutex);
    _impl->reading = reading;
}

std::vector<std::string> LoopbackServer::Messages() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->messages;
}

bool LoopbackServer::WaitForMessages(std::size_t count, double timeoutSeconds) const
{
    return _impl->WaitFor(timeoutSeconds, [&] { return _impl->messages.size() >= count; });
}

std::size_t LoopbackServer::OpenSessions() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->sessions.size();
}

bool LoopbackServer::WaitForOpenSessions(std::size_t count, double timeoutSeconds) const
{
    // Compares for equality, unlike the other waits, so 0 can be used to wait until the last
    // session is gone.
    return _impl->WaitFor(timeoutSeconds, [&] { return _impl->sessions.size() == count; });
}

void LoopbackServer::SendToAll(const std::string& text)
{
    // The text is captured by value, since the caller's string may be gone by the time the network
    // thread sends it.
    _impl->ForEachSession([text](WsSessionBase& session) { session.Send(text); });
}

void LoopbackServer::CloseAll(int code)
{
    _impl->ForEachSession([code](WsSessionBase& session) { session.Close(code); });
}

void LoopbackServer::DropAll()
{
    _impl->ForEachSession([](WsSessionBase& session) { session.Drop(); });
}

std::uint16_t LoopbackServer::ClosedPort()
{
    RequireNotUnit("a loopback socket");
    net::io_context io;
    // Binds to a port the system picks and reads its number; the acceptor closes on return, which
    // leaves that port without a listener.
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

} // namespace quadlo::testing
