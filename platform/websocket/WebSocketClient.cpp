/*
 * Runs a WebSocket client, plain or over TLS, on a network thread of its own. The public methods
 * mostly post work to that thread, where a Connection goes through resolving, connecting, the
 * optional TLS handshake and the upgrade, and then keeps one read pending while sends and pings go
 * out through queues. Its fields need no locks because that thread alone runs its steps; the
 * atomic state and the Hub's handlers are what other threads share. Failures and orderly ends meet
 * in End, which reports a connection's close once. Connect may be called again after that.
 */
#include "platform/websocket/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace quadlo::platform {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;
using State = WebSocketClient::State;

constexpr int AbnormalClosure = 1006; // ended without a close frame

struct Target {
    bool secure = false;
    std::string host;
    std::string port;
    std::string hostHeader; // host[:port] as the handshake names it
    std::string path; // path and query
};

std::optional<Target> ParseUrl(std::string_view url)
{
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    std::string scheme(url.substr(0, schemeEnd));
    // Schemes ignore case. The parameter is an unsigned char because tolower is undefined for
    // negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    Target target;
    if (scheme == "wss")
        target.secure = true;
    else if (scheme != "ws")
        return std::nullopt;

    auto rest = url.substr(schemeEnd + 3);
    // A fragment is for the client alone and is not sent. It goes first, so a '/' or '?' inside it
    // cannot be taken for the path.
    rest = rest.substr(0, rest.find('#'));
    auto pathStart = rest.find_first_of("/?");
    auto authority = rest.substr(0, pathStart);
    target.path = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (target.path.front() == '?')
        target.path.insert(0, "/");
    // URLs with user information are refused rather than having that part silently ignored.
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;

    std::string_view portText;
    // An IPv6 host stands in brackets because it contains colons itself. The brackets are dropped
    // for the resolver and put back for the header.
    bool bracketed = authority.front() == '[';
    if (bracketed) {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        target.host = std::string(authority.substr(1, close - 1));
        auto after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return std::nullopt;
        if (!after.empty())
            portText = after.substr(1);
    } else {
        auto colon = authority.rfind(':');
        target.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    if (target.host.empty())
        return std::nullopt;
    if (!portText.empty()) {
        // At most five digits reach stoi, so it can neither overflow nor throw. "host:" with
        // nothing after the colon passes as having no port.
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535)
            return std::nullopt;
    }
    target.port = portText.empty() ? (target.secure ? "443" : "80") : std::string(portText);
    // The port is named only if the URL gave one; a default port stays out of the header.
    target.hostHeader =
        (bracketed ? "[" + target.host + "]" : target.host) + (portText.empty() ? "" : ":" + std::string(portText));
    return target;
}

// Delivers events to the current handlers; the lock makes Unsubscribe wait for a running handler.
struct Hub {
    // Recursive, so a handler can call Subscribe or Unsubscribe on its own thread without blocking
    // itself. Another thread that calls them while holding a lock the handler wants would
    // deadlock.
    std::recursive_mutex mutex;
    WebSocketClient::Handlers handlers;

    template <class Member, class... Args>
    void Emit(Member member, const Args&... args)
    {
        std::lock_guard lock(mutex);
        auto handler = handlers.*member; // a copy: the handler may unsubscribe while it runs
        if (handler)
            handler(args...);
    }
};

// Hides the Secure parameter, so Impl can hold either kind of connection in one pointer. The calls
// belong on the network thread.
class ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Ping(std::function<void(bool)> done) = 0;
    virtual void Close(int code, std::string reason) = 0;
    virtual void Abort() = 0;
    virtual bool Ended() const = 0;
};

// One connection's whole life on the network thread: connect, handshakes, reads, writes, end.
template <bool Secure>
class Connection final : public ConnectionBase, public std::enable_shared_from_this<Connection<Secure>> {
    using Stream = std::conditional_t<Secure, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;
    // The connection's own view of its progress, read on the network thread. _state mirrors it for
    // other threads.
    enum class Phase { Connecting, Open, Closing, Ended };

    // A ping waiting for its pong or its time-out, whichever comes first. A timer callback may
    // already be queued when the pong arrives, and cancelling cannot recall it, so settled keeps
    // done from running twice.
    struct PendingPing {
        std::function<void(bool)> done;
        net::steady_timer timer;
        bool settled = false;
    };

public:
    // The secure variant dereferences tls, so it must not be null there. The hub and the state are
    // held by reference and have to outlive the connection.
    Connection(net::io_context& io, ssl::context* tls, Target target, std::vector<std::string> protocols,
               const WebSocketClient::Options& options, Hub& hub, std::atomic<State>& state)
        : _io(io), _resolver(io), _timer(io), _target(std::move(target)), _protocols(std::move(protocols)),
          _options(options), _hub(hub), _state(state)
    {
        if constexpr (Secure)
            _ws.emplace(io, *tls);
        else
            _ws.emplace(io);
        // Limits a message to 1,048,576 bytes; a larger one fails the read and so ends the
        // connection.
        _ws->read_message_max(1 << 20);
    }

    void Start() override
    {
        // The pending callbacks hold this pointer, which keeps the connection alive until the last
        // of them has run.
        auto self = this->shared_from_this();
        _state = State::Connecting;
        // One deadline spans resolving, connecting, TLS and the upgrade; Opened cancels it.
        _timer.expires_after(Seconds(_options.connectTimeoutSeconds));
        _timer.async_wait([self](error_code ec) {
            if (ec || self->_phase != Phase::Connecting)
                return;
            // Only sets the flag and interrupts. The step in progress then fails and arrives in
            // Fail, which turns the flag into the time-out message.
            self->_timedOut = true;
            self->Interrupt();
        });
        _resolver.async_resolve(_target.host, _target.port, [self](error_code ec, tcp::resolver::results_type results) {
            if (ec)
                return self->Fail("cannot resolve " + self->_target.host + ": " + ec.message());
            beast::get_lowest_layer(*self->_ws).async_connect(results, [self](error_code ec, const tcp::endpoint&) {
                if (ec)
                    return self->Fail("cannot connect to " + self->_target.hostHeader + ": " + ec.message());
                error_code ignored;
                beast::get_lowest_layer(*self->_ws)
                    .socket()
                    .set_option(tcp::no_delay(true), ignored); // pushes are tiny
                self->SecureChannel();
            });
        });
    }

    void Send(std::string text) override
    {
        // Text sent before opening or after closing has begun is dropped without an error.
        if (_phase != Phase::Open)
            return;
        _writes.push_back(std::move(text));
        // Beast allows one write at a time. While one is running, the text waits in the queue and
        // the completion picks it up.
        if (!_writing)
            WriteNext();
    }

    void Ping(std::function<void(bool)> done) override
    {
        if (_phase != Phase::Open) {
            if (done)
                done(false);
            return;
        }
        auto ping = std::make_shared<PendingPing>(PendingPing{std::move(done), net::steady_timer(_io)});
        _pings.push_back(ping);
        // The time-out counts from the request, so time spent waiting behind another ping is
        // included. Running out reports false but leaves the connection open.
        ping->timer.expires_after(Seconds(_options.pongTimeoutSeconds));
        ping->timer.async_wait([self = this->shared_from_this(), ping](error_code ec) {
            if (!ec)
                self->Settle(ping, false);
        });
        // Beast also allows just one ping in flight, so further requests are counted and written
        // in turn.
        ++_pingsToWrite;
        if (!_pingWriting)
            WritePing();
    }

    void Close(int code, std::string reason) override
    {
        if (_phase == Phase::Connecting) {
            // There is no WebSocket to close yet. The code is kept, the pending step interrupted,
            // and Fail then reports this code without an error.
            _closeCode = code;
            _closeRequested = true;
            Interrupt();
        } else if (_phase == Phase::Open) {
            // Leaving Open first stops queued sends and pings from starting after the close frame.
            // A second Close finds another phase and does nothing.
            _phase = Phase::Closing;
            _state = State::Closing;
            websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
            _ws->async_close(why, [self = this->shared_from_this()](error_code ec) {
                if (ec)
                    return self->End(AbnormalClosure, "close failed: " + ec.message());
                self->End(self->_ws->reason().code, ""); // the code the peer confirmed
            });
        }
    }

    // Ends without events: the phase is Ended before the interrupt, so the failing operations
    // reach End and return there.
    void Abort() override
    {
        _phase = Phase::Ended;
        _state = State::Closed;
        Interrupt();
    }

    bool Ended() const override { return _phase == Phase::Ended; }

private:
    static std::chrono::steady_clock::duration Seconds(double seconds)
    {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

    // Closing the socket makes the operations waiting on it complete with an error; that is how a
    // step in progress is stopped. Cancelled ping timers do not settle their pings, which is left
    // to FailPings.
    void Interrupt()
    {
        error_code ignored;
        _resolver.cancel();
        _timer.cancel();
        beast::get_lowest_layer(*_ws).socket().close(ignored);
        for (auto& ping : _pings)
            ping->timer.cancel();
    }

    void SecureChannel()
    {
        if constexpr (Secure) {
            auto& tls = _ws->next_layer();
            error_code addressError;
            // Used only as a test: an error means the host is a name and not a literal address.
            net::ip::make_address(_target.host, addressError);
            if (addressError)
                SSL_set_tlsext_host_name(tls.native_handle(), _target.host.c_str()); // SNI names hosts only
            // The certificate chain must lead to a trusted anchor, and the callback also requires
            // the certificate to match the host. Either failure ends the handshake with an error.
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(_target.host));
            tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](error_code ec) {
                if (ec)
                    return self->Fail("TLS handshake with " + self->_target.hostHeader + " failed: " + ec.message());
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade()
    {
        beast::get_lowest_layer(*_ws).expires_never(); // the WebSocket layer keeps its own time-outs
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = Seconds(_options.connectTimeoutSeconds);
        // A quiet connection stays open for any length of time. With the automatic pings off as
        // well, whoever uses the client has to call Ping to notice a dead peer.
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        _ws->set_option(timeout);
        _ws->set_option(websocket::stream_base::decorator([protocols = _protocols](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "quadlo");
            if (protocols.empty())
                return;
            // Offers the protocols in the order given, as one header: "a" and "b" become "a, b".
            std::string joined;
            for (const auto& protocol : protocols)
                joined += (joined.empty() ? "" : ", ") + protocol;
            request.set(beast::http::field::sec_websocket_protocol, joined);
        }));
        _ws->async_handshake(_target.hostHeader, _target.path, [self = this->shared_from_this()](error_code ec) {
            if (ec)
                return self->Fail("WebSocket handshake with " + self->_target.hostHeader + " failed: " + ec.message());
            self->Opened();
        });
    }

    void Opened()
    {
        if (_phase != Phase::Connecting)
            return;
        _timer.cancel();
        _phase = Phase::Open;
        _state = State::Open;
        // Captures this and not a shared pointer: the stream stores the callback and the
        // connection owns the stream, so a shared pointer would keep both alive for good.
        _ws->control_callback([this](websocket::frame_type kind, beast::string_view) {
            // Pings carry no payload to tell them apart, so a pong is credited to the oldest one
            // waiting.
            if (kind == websocket::frame_type::pong && !_pings.empty())
                Settle(_pings.front(), true);
        });
        // The state is already Open when the handler runs, and reading starts after it, so onOpen
        // comes before the first message.
        _hub.Emit(&WebSocketClient::Handlers::onOpen);
        Read();
    }

    // Keeps one read pending at a time. It must keep running even if no messages are expected,
    // because Beast handles pongs, pings and close frames while reading.
    void Read()
    {
        _ws->async_read(_buffer, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec == websocket::error::closed)
                return self->End(self->_ws->reason().code, "");
            if (ec == net::error::operation_aborted && self->_phase == Phase::Closing)
                return; // the close reports
            if (ec)
                return self->End(AbnormalClosure, "connection lost: " + ec.message());
            // async_read appends to the buffer, so the message is copied out and the buffer
            // emptied before the next read. Text and binary messages are delivered alike.
            std::string text = beast::buffers_to_string(self->_buffer.data());
            self->_buffer.consume(self->_buffer.size());
            // A read that had already completed may be handled after the end; without this test a
            // message could follow onClose.
            if (self->_phase == Phase::Ended)
                return;
            // The handler runs on the network thread, so a slow one holds up reads, writes and
            // timers.
            self->_hub.Emit(&WebSocketClient::Handlers::onMessage, text);
            self->Read();
        });
    }

    void WriteNext()
    {
        _writing = true;
        _ws->text(true);
        // The buffer only points at the front string, which therefore stays in the queue until the
        // write is done. Adding to the back of a deque does not move it.
        _ws->async_write(net::buffer(_writes.front()), [self = this->shared_from_this()](error_code ec, std::size_t) {
            self->_writing = false;
            self->_writes.pop_front();
            if (ec)
                return self->End(AbnormalClosure, "send failed: " + ec.message());
            if (!self->_writes.empty() && self->_phase == Phase::Open)
                self->WriteNext();
        });
    }

    void WritePing()
    {
        _pingWriting = true;
        --_pingsToWrite;
        _ws->async_ping({}, [self = this->shared_from_this()](error_code ec) {
            self->_pingWriting = false;
            if (ec == net::error::operation_aborted)
                return self->FailPings(); // a close is under way
            if (ec)
                return self->End(AbnormalClosure, "ping failed: " + ec.message());
            if (self->_pingsToWrite > 0 && self->_phase == Phase::Open)
                self->WritePing();
        });
    }

    // Reports one ping's result and forgets it. The callback does not go through the Hub, so
    // Unsubscribe neither silences it nor waits for it.
    void Settle(std::shared_ptr<PendingPing> ping, bool ok)
    { // by value: it may be the list's own entry
        if (ping->settled)
            return;
        ping->settled = true;
        ping->timer.cancel();
        std::erase(_pings, ping);
        if (ping->done)
            ping->done(ok);
    }

    void FailPings()
    {
        // A copy, since Settle erases from the list being walked.
        auto pings = _pings;
        for (auto& ping : pings)
            Settle(ping, false);
    }

    // Chooses how a failed step is reported. A requested close comes before a time-out, and both
    // before the raw error, which would merely say that the operation was cancelled.
    void Fail(const std::string& message)
    {
        if (_phase != Phase::Connecting)
            return End(AbnormalClosure, message);
        if (_closeRequested)
            return End(_closeCode, "");
        End(AbnormalClosure, _timedOut ? "cannot connect to " + _target.hostHeader + ": timed out" : message);
    }

    // Several operations can fail for one cause, and the first to arrive wins; later ones find
    // Ended and return. The phase and state change before any callback, so a handler that asks
    // sees Closed. Waiting pings fail first, then onError if there is a message, then onClose.
    void End(int code, const std::string& error)
    {
        if (_phase == Phase::Ended)
            return;
        _phase = Phase::Ended;
        _state = State::Closed;
        Interrupt();
        FailPings();
        if (!error.empty())
            _hub.Emit(&WebSocketClient::Handlers::onError, error);
        _hub.Emit(&WebSocketClient::Handlers::onClose, code);
    }

    net::io_context& _io;
    tcp::resolver _resolver;
    net::steady_timer _timer;
    std::optional<Stream> _ws;
    beast::flat_buffer _buffer;
    Target _target;
    std::vector<std::string> _protocols;
    WebSocketClient::Options _options;
    Hub& _hub;
    std::atomic<State>& _state;

    Phase _phase = Phase::Connecting;
    bool _timedOut = false;
    bool _closeRequested = false;
    // Read only after Close has set it together with _closeRequested.
    int _closeCode = 1000;
    std::deque<std::string> _writes;
    bool _writing = false;
    std::deque<std::shared_ptr<PendingPing>> _pings;
    int _pingsToWrite = 0;
    bool _pingWriting = false;
};

} // namespace

struct WebSocketClient::Impl {
    std::string url;
    std::vector<std::string> protocols;
    Options options;
    std::optional<Target> target;
    std::atomic<State> state{State::Idle};
    Hub hub;
    std::optional<ssl::context> tls;
    std::string tlsError;
    net::io_context io;
    // Keeps io.run() from returning while no connection has work pending.
    net::executor_work_guard<net::io_context::executor_type> work{io.get_executor()};
    std::shared_ptr<ConnectionBase> connection; // touched on the network thread only
    std::thread thread;

    // Callable from any thread; actions run on the network thread in the order one caller posts
    // them.
    void Post(std::function<void()> action) { net::post(io, std::move(action)); }

    void StartConnection()
    {
        // Connecting again is ignored until the current connection has ended, so two live ones
        // never write to the same state.
        if (connection && !connection->Ended())
            return;
        // A bad URL or unusable trust anchors look like a failed connection: onError, then onClose
        // with 1006. Handlers need no separate path for them.
        if (!target || !tlsError.empty()) {
            state = State::Closed;
            hub.Emit(&Handlers::onError, target ? tlsError : "invalid WebSocket URL: " + url);
            hub.Emit(&Handlers::onClose, AbnormalClosure);
            return;
        }
        if (target->secure)
            connection = std::make_shared<Connection<true>>(io, &*tls, *target, protocols, options, hub, state);
        else
            connection = std::make_shared<Connection<false>>(io, nullptr, *target, protocols, options, hub, state);
        connection->Start();
    }
};

WebSocketClient::WebSocketClient(std::string url, std::vector<std::string> subProtocols)
    : WebSocketClient(std::move(url), std::move(subProtocols), Options{})
{}

WebSocketClient::WebSocketClient(std::string url, std::vector<std::string> subProtocols, Options options)
    : _impl(std::make_unique<Impl>())
{
    auto& impl = *_impl;
    impl.url = std::move(url);
    impl.protocols = std::move(subProtocols);
    impl.options = std::move(options);
    impl.target = ParseUrl(impl.url);
    if (impl.target && impl.target->secure) {
        // A failure is kept as text and reported at Connect, because no handlers can be subscribed
        // during construction.
        try {
            impl.tls.emplace(ssl::context::tls_client);
            impl.tls->set_default_verify_paths();
            // Added to the system's trust anchors, not used in their place.
            if (!impl.options.caFile.empty())
                impl.tls->load_verify_file(impl.options.caFile);
        } catch (const boost::system::system_error& e) {
            impl.tlsError = "cannot load trust anchors '" + impl.options.caFile + "': " + e.what();
        }
    }
    // Last, so the thread starts with the URL, options and TLS context complete; they are not
    // changed afterwards and can be read without a lock.
    impl.thread = std::thread([&io = impl.io] { io.run(); });
}

WebSocketClient::~WebSocketClient()
{
    // Comes first: it waits for a handler running on the network thread, and no handler is called
    // after it.
    Unsubscribe();
    _impl->Post([impl = _impl.get()] {
        if (impl->connection)
            impl->connection->Abort();
    });
    _impl->work.reset();
    _impl->io.stop();
    if (_impl->thread.get_id() == std::this_thread::get_id())
        _impl->thread.detach();
    else
        _impl->thread.join();
    _impl->connection.reset();
}

// Replaces the whole set at once. Past events are not repeated, so subscribe before Connect to see
// them all.
void WebSocketClient::Subscribe(Handlers handlers)
{
    std::lock_guard lock(_impl->hub.mutex);
    _impl->hub.handlers = std::move(handlers);
}

void WebSocketClient::Unsubscribe()
{
    Subscribe(Handlers{});
}

void WebSocketClient::Connect()
{
    _impl->Post([impl = _impl.get()] { impl->StartConnection(); });
}

// Without a connection the text is dropped. Called right after Connect it reaches the connection,
// but is dropped there too until onOpen.
void WebSocketClient::Send(std::string text)
{
    _impl->Post([impl = _impl.get(), text = std::move(text)]() mutable {
        if (impl->connection)
            impl->connection->Send(std::move(text));
    });
}

// done runs on the network thread, with false at once if there is no open connection.
void WebSocketClient::Ping(std::function<void(bool ok)> done)
{
    _impl->Post([impl = _impl.get(), done = std::move(done)]() mutable {
        if (impl->connection)
            impl->connection->Ping(std::move(done));
        else if (done)
            done(false);
    });
}

void WebSocketClient::Close(int code, std::string reason)
{
    _impl->Post([impl = _impl.get(), code, reason = std::move(reason)]() mutable {
        if (impl->connection)
            impl->connection->Close(code, std::move(reason));
    });
}

// A snapshot that may be out of date at once: right after Connect it can still show the earlier
// state, until the network thread gets to the request.
WebSocketClient::State WebSocketClient::GetState() const
{
    return _impl->state;
}

const std::string& WebSocketClient::Url() const
{
    return _impl->url;
}

} // namespace quadlo::platform
