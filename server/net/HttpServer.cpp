/*
 * Serves HTTP requests and push sockets on one io_context run by several threads. The acceptor
 * admits a connection against the caps and hands it to a Session, which reads a request, calls the
 * handler and writes the answer, over and over while the connection is kept alive. A WebSocket
 * upgrade moves the stream and its slot into a WsSession, which joins the push hub. Each
 * connection has its own strand, so its state needs no lock; the counts and the session list
 * shared between connections have mutexes. Setters come before Start, and Stop drains before it
 * joins the threads.
 */
#include "server/net/HttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/Log.h"
#include "server/net/ClientFrames.h"
#include "server/push/PushHub.h"

namespace quadlo::server::net {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

Response Response::Error(int status, std::string_view message)
{
    return Json(nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                status);
}

Response Response::TooMany(std::chrono::seconds retryAfter)
{
    auto response = Error(429, "too many requests, try again later");
    // At least 1, as a wait of 0 seconds would invite the client to try again at once.
    response.headers.emplace_back("Retry-After", std::to_string(std::max<std::int64_t>(1, retryAfter.count())));
    return response;
}

namespace {

// Pushes are a few dozen bytes; a socket this far behind has a dead or hostile reader.
constexpr std::size_t MaxQueuedPushes = 256;
// The limit given to ClientFrames for the data messages of a push socket.
constexpr std::size_t MaxSocketMessage = 4096;

http::response<http::string_body> MakeResponse(const Response& response, unsigned version, bool keepAlive)
{
    http::response<http::string_body> out{static_cast<http::status>(response.status), version};
    out.set(http::field::server, "quadlo-server");
    out.set(http::field::content_type, response.contentType);
    out.set(http::field::cache_control, "no-store");
    // Set after the defaults above, so an answer's own field replaces one of the same name.
    for (const auto& [name, value] : response.headers)
        out.set(name, value);
    out.keep_alive(keepAlive);
    out.body() = response.body;
    // Derives Content-Length from the body, so it must come after the body is in place.
    out.prepare_payload();
    return out;
}

// The client a load balancer names: the last entry of X-Forwarded-For, which it appended itself
// (the entries before it come from the client and prove nothing). None unless it is an address.
std::optional<std::string> ForwardedClient(std::string_view header)
{
    // From "x, y" only " y" is kept, and the loops below trim it to "y"; a header without a comma
    // is taken whole.
    auto comma = header.rfind(',');
    auto last = comma == std::string_view::npos ? header : header.substr(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t'))
        last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
        last.remove_suffix(1);
    boost::system::error_code error;
    auto address = boost::asio::ip::make_address(std::string(last), error);
    if (error)
        return std::nullopt;
    // Gives back the parsed address and not the header's text, so different spellings of one IPv6
    // address become the same string.
    return address.to_string();
}

// Failures of a connection that are worth counting: not a peer that closed, nor a time-out.
bool IsNetworkError(beast::error_code ec)
{
    return ec && ec != http::error::end_of_stream && ec != beast::error::timeout &&
        ec != asio::error::operation_aborted && ec != asio::error::eof && ec != websocket::error::closed;
}

// One push socket. After Run, everything happens on the stream's strand: a wait for incoming
// bytes, at most one write and at most one pong, each started again by its own completion. Each
// pending operation holds a shared pointer to the session, so the object lives until the last of
// them has ended, even after it has left the hub.
class WsSession : public push::ISocket, public std::enable_shared_from_this<WsSession> {
public:
    // `slot` counts the connection against the caps until the socket is gone.
    WsSession(beast::tcp_stream&& stream, std::string userId, push::PushHub& hub, std::shared_ptr<void> slot,
              std::atomic<std::uint64_t>& errors)
        : _ws(std::move(stream)), _userId(std::move(userId)), _hub(hub), _slot(std::move(slot)), _errors(errors),
          _frames(MaxSocketMessage)
    {}

    void Run(http::request<http::string_body> request)
    {
        // The HTTP session's request deadline is still set on this stream and would cut the socket
        // when it passed. The limits set below replace it.
        beast::get_lowest_layer(_ws).expires_never();
        // The opening and closing handshakes have a time limit; an open socket has none of the
        // stream's own, as it is never read through the stream (see DoWait). Clients ping every few
        // seconds; a peer that vanished is found by the kernel's keep-alive probes.
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(5);
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        _ws.set_option(timeout);
        _ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "quadlo-server"); }));
        KeepAlive(beast::get_lowest_layer(_ws).socket());
        // Joins the hub before the handshake's answer goes out: a client that sees its socket open
        // gets every notice sent from then on (they wait here until the answer is written).
        _open = true;
        _hub.Add(_userId, shared_from_this());
        _ws.async_accept(request, beast::bind_front_handler(&WsSession::OnAccept, shared_from_this()));
    }

    void Send(std::string text) override
    {
        // Posted to the strand, so Send may be called from other threads while the queue and the
        // flags are only touched there.
        asio::post(_ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (!self->_open)
                return;
            // The count includes the notice being written. At 256 the socket is closed, and no
            // single notice is skipped on a socket that stays open.
            if (self->_queue.size() >= MaxQueuedPushes) {
                self->DoClose();
                return;
            }
            self->_queue.push_back(std::move(text));
            // A size of 1 means the queue was empty, so no write is running; the stream allows
            // only one at a time. Longer queues are continued by OnWrite, and notices from before
            // the handshake's end are started by OnAccept.
            if (self->_queue.size() == 1 && self->_accepted)
                self->DoWrite();
        });
    }

    void Close() override
    {
        // Posted, never run inside the call: closing calls the hub's Remove, which must not happen
        // in the middle of a hub method that is closing sockets.
        asio::post(_ws.get_executor(), [self = shared_from_this()] { self->DoClose(); });
    }

private:
    void OnAccept(beast::error_code ec)
    {
        if (ec) {
            // Counted before Forget, because Count ignores errors once the socket is no longer
            // open.
            Count(ec);
            return Forget();
        }
        _accepted = true;
        if (!_open)
            return DoCloseAccepted(); // closed during the handshake
        if (!_queue.empty())
            DoWrite();
        // Lets read_some in OnReadable return would_block when nothing is left, where it would
        // otherwise hold up a network thread.
        beast::get_lowest_layer(_ws).socket().non_blocking(true, ec);
        DoWait();
    }

    static void KeepAlive(tcp::socket& socket)
    {
        // With these values a silent peer is given up after about 30 + 3 * 10 = 60 seconds.
        int on = 1, idle = 30, interval = 10, probes = 3;
        auto fd = socket.native_handle();
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    }

    // An idle socket holds no read in progress, only a wait: what the client sends is read once it
    // is there, into a buffer on the stack, and its frames taken by _frames. Clients only ping
    // (answered here); messages they send are dropped.
    void DoWait()
    {
        beast::get_lowest_layer(_ws).socket().async_wait(
            tcp::socket::wait_read, beast::bind_front_handler(&WsSession::OnReadable, shared_from_this()));
    }

    void OnReadable(beast::error_code ec)
    {
        if (!_open)
            return; // closing: the closing handshake reads the rest
        if (ec) {
            Count(ec);
            return Forget();
        }
        auto& socket = beast::get_lowest_layer(_ws).socket();
        std::array<char, 2048> bytes;
        // Reads until the kernel has nothing more, since one wake-up may stand for more bytes than
        // the buffer holds.
        for (;;) {
            auto read = socket.read_some(asio::buffer(bytes), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again)
                break;
            if (ec) {
                Count(ec);
                return Forget(); // end of stream: the client went away
            }
            // The handler can close the socket in the middle of a piece. Pings that follow in the
            // same piece then find _open false and get no pong.
            bool kept = _frames.Feed({bytes.data(), read}, [this](ClientFrames::Kind kind, std::string_view payload) {
                if (kind == ClientFrames::Kind::Ping && _open)
                    Pong(payload);
                else if (kind == ClientFrames::Kind::Close)
                    DoClose(); // answers the client's close
            });
            if (!kept) {
                Forget();
                _ws.async_close(websocket::close_reason(_frames.Failure()),
                                [self = shared_from_this()](beast::error_code) {});
                return;
            }
            // A close during Feed ends the reading here and starts no new wait, as the closing
            // handshake now reads from the socket.
            if (!_open)
                return;
        }
        DoWait();
    }

    // One pong at a time; pings that come meanwhile are answered by one pong with the latest payload.
    void Pong(std::string_view payload)
    {
        // Copied, because the payload is a view of the parser's buffer, which is cleared as soon
        // as the handler returns.
        _pongDue.assign(payload);
        _pongWanted = true;
        if (!_ponging)
            DoPong();
    }

    void DoPong()
    {
        _ponging = true;
        _pongWanted = false;
        // Holds at most 125 bytes, the same limit ClientFrames sets for a control frame, so a
        // ping's payload fits.
        websocket::ping_data payload(_pongDue.data(), _pongDue.size());
        _pongDue.clear();
        _pongDue.shrink_to_fit();
        _ws.async_pong(payload, [self = shared_from_this()](beast::error_code ec) {
            self->_ponging = false;
            if (ec) {
                self->Count(ec);
                return self->Forget();
            }
            if (self->_pongWanted && self->_open)
                self->DoPong();
        });
    }

    void DoWrite()
    {
        _writing = true;
        _ws.text(true);
        // The write reads the string inside the queue, so the front must stay in place until
        // OnWrite. A list does not move its elements when others are added behind it.
        _ws.async_write(asio::buffer(_queue.front()),
                        beast::bind_front_handler(&WsSession::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t)
    {
        // Cleared and popped before the error check, so that Forget then drops all that is left in
        // the queue.
        _writing = false;
        _queue.pop_front();
        if (ec) {
            Count(ec);
            Forget();
            return;
        }
        if (_open && !_queue.empty())
            DoWrite();
    }

    // Acts only once, since Forget clears _open. Before the handshake is done it just leaves the
    // hub, and OnAccept sends the close when it finds _open false.
    void DoClose()
    {
        if (!_open)
            return;
        Forget();
        if (_accepted)
            DoCloseAccepted(); // else once the handshake is done
    }

    void DoCloseAccepted()
    {
        _ws.async_close(websocket::close_code::going_away, [self = shared_from_this()](beast::error_code) {});
    }

    // Leaves the hub and drops the waiting notices, but does not close the stream. Later calls do
    // nothing, so each error path may call it without asking whether another came first.
    void Forget()
    {
        if (!_open)
            return;
        _open = false;
        // A notice being written stays until its write is done: the write reads it.
        _queue.erase(_writing ? std::next(_queue.begin()) : _queue.begin(), _queue.end());
        _hub.Remove(_userId, this);
    }

    // A socket closed by the server itself (the oldest of a user, say) ends with operation_aborted.
    void Count(beast::error_code ec)
    {
        if (_open && IsNetworkError(ec))
            ++_errors;
    }

    websocket::stream<beast::tcp_stream> _ws;
    std::list<std::string> _queue; // no memory while empty, as on an idle socket
    std::string _userId;
    push::PushHub& _hub;
    std::shared_ptr<void> _slot;
    std::atomic<std::uint64_t>& _errors;
    ClientFrames _frames;
    std::string _pongDue; // the payload of a ping still to answer
    bool _pongWanted = false;
    bool _ponging = false;
    bool _writing = false; // the front of _queue is being written
    bool _open = false; // in the hub
    bool _accepted = false; // the handshake's answer is written
};

} // namespace

// The state shared by the acceptor, the sessions and the push sockets. The callbacks and options
// are read without a lock and must not change after Start; the counters are atomic because several
// network threads raise them.
struct HttpServer::Impl {
    HttpOptions options;
    Handler handler;
    UpgradeHandler upgrade;
    BodyLimit bodyLimit;
    Oversized oversized;
    Settle settle;
    push::PushHub& hub;

    asio::io_context ioc;
    // Keeps the threads inside run() even when no operation is pending, until Stop resets it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause; // on the acceptor's strand
    std::vector<std::thread> threads;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> malformed{0};
    std::atomic<std::uint64_t> overCap{0};
    std::atomic<std::uint64_t> acceptErrors{0};
    std::atomic<std::uint64_t> networkErrors{0};
    std::uint16_t port = 0;

    // Guards open and perPeer.
    std::mutex slotsMutex;
    std::condition_variable slotsChanged; // a connection closed
    std::size_t open = 0;
    // Open connections by address. An entry is removed when its count falls to 0, so the map does
    // not grow with past clients.
    std::unordered_map<std::string, std::size_t> perPeer;

    class Session;
    std::mutex sessionsMutex;
    std::condition_variable sessionsChanged; // an HTTP session ended
    // Weak pointers, so that the list does not keep a session alive; each one removes itself in
    // its destructor.
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;

    Impl(HttpOptions o, Handler h, UpgradeHandler u, push::PushHub& pushHub)
        : options(std::move(o)), handler(std::move(h)), upgrade(std::move(u)), hub(pushHub),
          acceptor(asio::make_strand(ioc)), acceptPause(acceptor.get_executor())
    {}

    void DoAccept();
    void StopSessions();
    // A slot for a new connection of `peer`, held as long as it is open; none beyond the caps.
    std::shared_ptr<void> Admit(const std::string& peer);
    void RefuseOverCap(tcp::socket& socket);
};

// One HTTP connection, handling one request at a time: DoRead, OnHeader, OnRead, Write, OnWrite
// and back to DoRead. It lives as long as a pending operation or a waiting settle callback holds
// it, and ends when a step starts nothing new.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Impl& server, std::shared_ptr<void> slot, std::string peer)
        : _stream(std::move(socket)), _server(server), _slot(std::move(slot)), _peer(std::move(peer))
    {}

    // Also runs after an upgrade, when the connection itself lives on in a WsSession. Stop waits
    // for this map to become empty, hence the notification.
    ~Session()
    {
        std::lock_guard lock(_server.sessionsMutex);
        _server.sessions.erase(this);
        _server.sessionsChanged.notify_all();
    }

    void Start()
    {
        {
            std::lock_guard lock(_server.sessionsMutex);
            _server.sessions.emplace(this, weak_from_this());
        }
        asio::dispatch(_stream.get_executor(), beast::bind_front_handler(&Session::DoRead, shared_from_this()));
    }

    // Called from Stop(): an idle connection closes now, a busy one after its answer.
    void Shutdown()
    {
        // Posted because _idle belongs to the strand. A busy session needs nothing here: it sees
        // the stopping flag when it writes its answer or comes back to DoRead.
        asio::post(_stream.get_executor(), [self = shared_from_this()] {
            if (self->_idle) {
                beast::error_code ec;
                self->_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->_stream.close();
            }
        });
    }

private:
    void DoRead()
    {
        // Also catches a session that registered after StopSessions had taken its list: the flag
        // was set before, so the connection closes here and does not wait for a request.
        if (_server.stopping)
            return Close();
        // A parser takes a single message, so each request gets a new one.
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_server.options.headerLimit));
        // The route's own limit is applied once the target is known (OnHeader).
        _parser->body_limit(std::max<std::uint64_t>(_server.options.bodyLimit, MaxDiscard));
        // A new connection must send its first header within the request time-out; between later
        // requests the idle time-out applies.
        _stream.expires_after(_first ? _server.options.requestTimeout : _server.options.idleTimeout);
        _first = false;
        // Stays true until the header is complete, so Shutdown may also cut a request whose header
        // has only partly arrived.
        _idle = true;
        http::async_read_header(_stream, _buffer, *_parser,
                                beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t)
    {
        _idle = false;
        if (ec)
            return Fail(ec);
        auto target = _parser->get().target();
        auto limit = _server.bodyLimit ? _server.bodyLimit(std::string_view(target.data(), target.size()))
                                       : _server.options.bodyLimit;
        // Only a declared length can be refused before reading. A chunked body has none, and is
        // stopped by the limit set on the parser below once it grows past it.
        if (auto length = _parser->content_length(); length && *length > limit) {
            // A chosen answer requires reading the whole body away first, which is done only up to
            // MaxDiscard. Longer bodies, and those for which the callback gives no answer, get the
            // plain 413.
            if (_server.oversized && *length <= MaxDiscard) {
                if (auto answer = _server.oversized(MakeRequest(_parser->get())))
                    return Discard(*length, std::move(*answer));
            }
            return Fail(http::error::body_limit);
        }
        _parser->body_limit(limit);
        // A new deadline for the body, so time spent waiting for the header does not count against
        // it.
        _stream.expires_after(_server.options.requestTimeout);
        http::async_read(_stream, _buffer, *_parser, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t)
    {
        if (ec)
            return Fail(ec);
        auto message = _parser->release();
        _parser.reset();
        auto request = MakeRequest(message);

        if (websocket::is_upgrade(message)) {
            auto answer = _server.upgrade(request);
            // An empty user id means the upgrade was refused. The refusal goes out as a normal
            // answer, and the connection closes after it.
            if (answer.userId.empty())
                return Write(answer.refusal, message.version(), false);
            // The slot moves along with the stream, so the connection still counts against the
            // caps. This session starts no further operation and ends when the function returns.
            auto socket = std::make_shared<WsSession>(std::move(_stream), std::move(answer.userId), _server.hub,
                                                      std::move(_slot), _server.networkErrors);
            socket->Run(std::move(message));
            return;
        }

        request.body = std::move(message.body());
        Response response;
        // An exception from the handler becomes a 500 for this request; uncaught, it would leave
        // run() on the network thread.
        try {
            response = _server.handler(request);
        } catch (const std::exception&) {
            response = Response::Error(500, "internal error");
        }
        auto version = message.version();
        bool keepAlive = message.keep_alive();
        // Nothing to wait for, or nobody to wait with: the answer goes out directly, as this
        // already runs on the strand.
        if (response.durableAfter == 0 || !_server.settle) {
            if (response.sent)
                response.sent();
            return Write(response, version, keepAlive && !_server.stopping);
        }
        // The network thread goes on with other connections while the answer waits for the disk.
        auto commits = response.durableAfter;
        // The commit count was read beforehand because the response moves into the callback within
        // this call. The callback may run on another thread, so the write is posted back to the
        // strand. No socket operation is pending meanwhile, and the captured pointer alone keeps
        // the session alive.
        _server.settle(commits, [self = shared_from_this(), response = std::move(response), version, keepAlive] {
            if (response.sent)
                response.sent();
            asio::post(self->_stream.get_executor(), [self, response = std::move(response), version, keepAlive] {
                self->Write(response, version, keepAlive && !self->_server.stopping);
            });
        });
    }

    // Leaves the body empty: OnRead moves it in afterwards, while the upgrade and oversized
    // callbacks get a request without one.
    template <class Message>
    Request MakeRequest(const Message& message) const
    {
        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.peer = _peer;
        // The header counts only when the connection comes from the configured proxy itself, since
        // any other client could write whatever address it likes into it.
        if (!_server.options.trustedProxy.empty() && _peer == _server.options.trustedProxy)
            if (auto it = message.find("X-Forwarded-For"); it != message.end())
                if (auto client = ForwardedClient(std::string_view(it->value().data(), it->value().size())))
                    request.peer = *client;
        if (auto it = message.find("Quadlo-Session"); it != message.end())
            request.session = std::string(it->value());
        return request;
    }

    // Reads and drops a body too large to keep, then gives the answer chosen for it.
    void Discard(std::uint64_t length, Response answer)
    {
        auto version = _parser->get().version();
        bool keepAlive = _parser->get().keep_alive() && !_server.stopping;
        _parser.reset();
        // Part of the body may have arrived together with the header. With a length of 100000 and
        // 1500 bytes buffered, 98500 are still to be read. Buffered bytes beyond the body stay, as
        // they belong to the next request.
        auto buffered = std::min<std::uint64_t>(length, _buffer.size());
        _buffer.consume(buffered);
        _discardLeft = length - buffered;
        _discardAnswer = std::move(answer);
        _discardVersion = version;
        _discardKeepAlive = keepAlive;
        _drain.resize(64 * 1024);
        // One deadline for the whole body: DoDiscard does not renew it from piece to piece.
        _stream.expires_after(_server.options.requestTimeout);
        DoDiscard();
    }

    void DoDiscard()
    {
        if (_discardLeft == 0)
            return Write(_discardAnswer, _discardVersion, _discardKeepAlive);
        // Never asks for more than is left of the body, so the start of a following request is not
        // swallowed on a connection that is kept alive.
        auto chunk = std::min<std::uint64_t>(_discardLeft, _drain.size());
        _stream.async_read_some(asio::buffer(_drain.data(), chunk),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec)
                                        return self->Close();
                                    self->_discardLeft -= n;
                                    self->DoDiscard();
                                });
    }

    void Write(const Response& response, unsigned version, bool keepAlive)
    {
        // Kept in a member because the asynchronous write reads the message until OnWrite releases
        // it.
        _response = std::make_shared<http::response<http::string_body>>(MakeResponse(response, version, keepAlive));
        _stream.expires_after(_server.options.requestTimeout);
        http::async_write(_stream, *_response,
                          beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code ec, std::size_t)
    {
        _response.reset();
        if (ec) {
            if (IsNetworkError(ec))
                ++_server.networkErrors;
            return Close();
        }
        // Only a refusal from Fail lingers, as unread input may remain there. After Discard the
        // body has been read, so a plain close is enough.
        if (!keepAlive)
            return _refused ? Linger() : Close();
        DoRead();
    }

    // After refusing a request whose body was not read, reads and drops what the client still
    // sends for a moment, so that closing does not reset the connection before it read the answer.
    void Linger()
    {
        beast::error_code ec;
        // Tells the client that the answer is complete, while the receiving side stays open for
        // the draining.
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.expires_after(std::chrono::seconds(1));
        _drain.resize(16 * 1024);
        _stream.async_read_some(asio::buffer(_drain), beast::bind_front_handler(&Session::OnDrain, shared_from_this()));
    }

    void OnDrain(beast::error_code ec, std::size_t)
    {
        // Ends at the first error, which includes the one-second deadline set in Linger and not
        // renewed here, or at the 257th piece, whichever comes first.
        if (ec || ++_drained > 256)
            return _stream.close();
        _stream.async_read_some(asio::buffer(_drain), beast::bind_front_handler(&Session::OnDrain, shared_from_this()));
    }

    // Parse errors answer with a short JSON error; network errors and time-outs just close.
    void Fail(beast::error_code ec)
    {
        // The category tells errors of the HTTP parser from those of the socket. A peer that
        // closed between requests also reports in the HTTP category, so end_of_stream is named on
        // its own.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
            ec.category() != http::make_error_code(http::error::bad_method).category()) {
            if (IsNetworkError(ec))
                ++_server.networkErrors;
            return Close();
        }
        ++_server.malformed;
        Response response = ec == http::error::body_limit ? Response::Error(413, "request body too large")
            : ec == http::error::header_limit             ? Response::Error(431, "request header too large")
                                                          : Response::Error(400, "malformed request");
        // Makes OnWrite linger before it closes.
        _refused = true;
        // Answers as HTTP/1.1, since the request may have failed before its version was known.
        Write(response, 11, false);
    }

    void Close()
    {
        beast::error_code ec;
        // The error is ignored: the peer may already be gone, and the stream is closed in either
        // case.
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.close();
    }

    beast::tcp_stream _stream;
    Impl& _server;
    std::shared_ptr<void> _slot;
    // Kept from one request to the next, because a read may already have taken in the beginning of
    // the following request.
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::shared_ptr<http::response<http::string_body>> _response;
    std::string _peer;
    std::vector<char> _drain;
    int _drained = 0;
    std::uint64_t _discardLeft = 0;
    Response _discardAnswer;
    unsigned _discardVersion = 11;
    bool _discardKeepAlive = false;
    bool _first = true;
    bool _idle = false;
    bool _refused = false;
};

void HttpServer::Impl::DoAccept()
{
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            // Stop closes the acceptor, which ends the pending accept with an error; returning
            // here ends the chain of accepts.
            if (!acceptor.is_open() || stopping)
                return;
            // Out of descriptors, say: accepting again at once would only fail again at full speed.
            auto failed = ++acceptErrors;
            // True for powers of two only, so a long series logs failures 1, 2, 4, 8 and so on: 8
            // & 7 is 0, while 6 & 5 is 4 and stays silent.
            if ((failed & (failed - 1)) == 0)
                log::Warn("accept-failed", {{"error", ec.message()}, {"failures", failed}});
            acceptPause.expires_after(options.acceptBackoff);
            acceptPause.async_wait([this](beast::error_code waitError) {
                if (!waitError && !stopping)
                    DoAccept();
            });
            return;
        }
        ++connections;
        beast::error_code peerError;
        // Fails when the client has already gone. Such connections are all counted under the empty
        // address.
        auto endpoint = socket.remote_endpoint(peerError);
        auto peer = peerError ? std::string() : endpoint.address().to_string();
        if (auto slot = Admit(peer))
            std::make_shared<Session>(std::move(socket), *this, std::move(slot), std::move(peer))->Start();
        else
            RefuseOverCap(socket);
        if (!stopping)
            DoAccept();
    });
}

std::shared_ptr<void> HttpServer::Impl::Admit(const std::string& peer)
{
    std::lock_guard lock(slotsMutex);
    auto& mine = perPeer[peer];
    // The proxy is exempt from the limit per address, as the connections of all its clients come
    // from its one address. The total limit still applies to it. For both limits 0 means none.
    bool proxy = !options.trustedProxy.empty() && peer == options.trustedProxy;
    if ((options.maxConnections > 0 && open >= options.maxConnections) ||
        (options.maxConnectionsPerPeer > 0 && !proxy && mine >= options.maxConnectionsPerPeer)) {
        // The lookup above created an entry even for a peer with no open connection, so a refusal
        // has to take it out again.
        if (mine == 0)
            perPeer.erase(peer);
        return nullptr;
    }
    ++open;
    ++mine;
    struct Slot {
        Slot(Impl& i, std::string p) : impl(i), peer(std::move(p)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot()
        {
            // Runs when the last holder lets go, on whichever thread that is, so the counts need
            // the mutex. The notification wakes Stop, which waits for open to reach 0.
            std::lock_guard lock(impl.slotsMutex);
            --impl.open;
            if (auto it = impl.perPeer.find(peer); it != impl.perPeer.end() && --it->second == 0)
                impl.perPeer.erase(it);
            impl.slotsChanged.notify_all();
        }
        Impl& impl;
        std::string peer;
    };
    // The shared_ptr<void> still runs the destructor of Slot, so holders need not know the type.
    return std::make_shared<Slot>(*this, peer);
}

void HttpServer::Impl::RefuseOverCap(tcp::socket& socket)
{
    ++overCap;
    // A short answer the kernel takes at once; a client that cannot read it sees the close.
    static const std::string Answer = [] {
        std::string body = R"({"error":"too many connections"})";
        return "HTTP/1.1 503 Service Unavailable\r\nServer: quadlo-server\r\nContent-Type: application/json\r\n"
               "Retry-After: 1\r\nConnection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    beast::error_code ec;
    // This runs on the acceptor's strand, so a client that does not read must not hold up the next
    // accept.
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(Answer), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
}

void HttpServer::Impl::StopSessions()
{
    // Declared outside the locked block: if one of these pointers turns out to be the last, the
    // session's destructor takes sessionsMutex itself and would deadlock under it.
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto& [_, weak] : sessions)
            if (auto session = weak.lock())
                live.push_back(std::move(session));
    }
    for (auto& session : live)
        session->Shutdown();
}

HttpServer::HttpServer(HttpOptions options, Handler handler, UpgradeHandler upgrade, push::PushHub& hub)
    : _impl(std::make_unique<Impl>(std::move(options), std::move(handler), std::move(upgrade), hub))
{}

HttpServer::~HttpServer()
{
    Stop();
}

// To be called before Start, as the network threads read the callback without a lock; the same
// holds for SetSettle and SetOversized. Without it the limit from the options applies to each
// route.
void HttpServer::SetBodyLimit(BodyLimit limit)
{
    _impl->bodyLimit = std::move(limit);
}

// Without this callback answers go out at once, whatever their durableAfter says.
void HttpServer::SetSettle(Settle settle)
{
    _impl->settle = std::move(settle);
}

// Without this callback a body with too long a declared length gets a plain 413.
void HttpServer::SetOversized(Oversized oversized)
{
    _impl->oversized = std::move(oversized);
}

// Listens before any thread runs. These calls take no error code, so a malformed address or a port
// in use throws to the caller.
void HttpServer::Start()
{
    auto& impl = *_impl;
    auto address = asio::ip::make_address(impl.options.address);
    tcp::endpoint endpoint{address, impl.options.port};
    impl.acceptor.open(endpoint.protocol());
    impl.acceptor.set_option(asio::socket_base::reuse_address(true));
    impl.acceptor.bind(endpoint);
    impl.acceptor.listen(asio::socket_base::max_listen_connections);
    // Asked from the socket because port 0 in the options lets the system choose a free one.
    impl.port = impl.acceptor.local_endpoint().port();
    impl.work.emplace(impl.ioc.get_executor());
    impl.DoAccept();
    int count = std::max(1, impl.options.threads);
    for (int i = 0; i < count; ++i)
        impl.threads.emplace_back([&impl] { impl.ioc.run(); });
}

std::uint16_t HttpServer::Port() const
{
    return _impl->port;
}

// Stops accepting, tells push sockets and sessions to finish, waits for them within limits, then
// ends the threads. It must not be called from a network thread, which would wait to join itself.
void HttpServer::Stop()
{
    auto& impl = *_impl;
    // Without threads Start never got that far, so there is nothing to stop. Of several callers
    // only the first goes on; the others return at once, possibly before it has finished.
    if (impl.threads.empty() || impl.stopping.exchange(true))
        return;
    // Posted to the acceptor's strand, where the accept handler uses the same two objects.
    asio::post(impl.acceptor.get_executor(), [&impl] {
        beast::error_code ec;
        impl.acceptor.close(ec);
        impl.acceptPause.cancel();
    });
    impl.hub.CloseAll();
    impl.StopSessions();
    // From here on run() may return by itself once no operation is pending.
    impl.work.reset();
    // Running requests finish (up to the drain time); push sockets get a moment to close politely.
    auto now = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(impl.sessionsMutex);
        impl.sessionsChanged.wait_until(lock, now + impl.options.drainTimeout,
                                        [&impl] { return impl.sessions.empty(); });
    }
    {
        std::unique_lock lock(impl.slotsMutex);
        // Both waits count from the same moment, so they overlap: if the sessions took 200 ms, the
        // push sockets have 100 ms left.
        impl.slotsChanged.wait_until(lock, now + std::chrono::milliseconds(300), [&impl] { return impl.open == 0; });
    }
    // Gives up whatever is still pending after the two waits, so that the joins below do not wait
    // for a slow client.
    impl.ioc.stop();
    for (auto& thread : impl.threads)
        thread.join();
    impl.threads.clear();
}

HttpCounters HttpServer::Counters() const
{
    // The counters are read one after another, not as a picture of a single instant. The last
    // value is filled in below, since open is a plain number guarded by slotsMutex.
    HttpCounters counters{_impl->connections.load(),  _impl->malformed.load(),     _impl->overCap.load(),
                          _impl->acceptErrors.load(), _impl->networkErrors.load(), 0};
    std::lock_guard lock(_impl->slotsMutex);
    counters.open = _impl->open;
    return counters;
}

} // namespace quadlo::server::net
