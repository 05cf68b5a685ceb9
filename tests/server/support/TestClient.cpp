#include "tests/server/support/TestClient.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>

namespace quadlo::server::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A stuck server fails the test instead of hanging it.
void SetReceiveTimeout(tcp::socket& socket, int seconds)
{
    timeval tv{seconds, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

HttpResult ToResult(const http::response<http::string_body>& response)
{
    HttpResult result;
    result.status = static_cast<int>(response.result_int());
    result.body = response.body();
    if (auto it = response.find(http::field::content_type); it != response.end())
        result.contentType = std::string(it->value());
    return result;
}

} // namespace

nlohmann::json HttpResult::Json() const
{
    return nlohmann::json::parse(body, nullptr, false);
}

struct HttpClient::Impl {
    std::uint16_t port;
    asio::io_context ioc;
    tcp::socket socket{ioc};
    beast::flat_buffer buffer;
    bool connected = false;

    void Connect()
    {
        beast::error_code ec;
        socket.close(ec);
        socket = tcp::socket(ioc);
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        SetReceiveTimeout(socket, 20);
        buffer.clear();
        connected = true;
    }

    std::optional<HttpResult> Try(const http::request<http::string_body>& request)
    {
        beast::error_code ec;
        http::write(socket, request, ec);
        if (ec)
            return std::nullopt;
        http::response<http::string_body> response;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read(socket, buffer, parser, ec);
        if (ec)
            return std::nullopt;
        response = parser.release();
        if (!response.keep_alive())
            connected = false;
        return ToResult(response);
    }
};

HttpClient::HttpClient(std::uint16_t port) : _impl(std::make_unique<Impl>())
{
    _impl->port = port;
}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

HttpResult HttpClient::Get(const std::string& target, const std::string& session)
{
    return Request("GET", target, "", session);
}

HttpResult HttpClient::Post(const std::string& target, const std::string& body, const std::string& session)
{
    return Request("POST", target, body, session);
}

HttpResult HttpClient::Request(const std::string& method, const std::string& target, const std::string& body,
                               const std::string& session)
{
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    if (request.method() == http::verb::unknown)
        request.method_string(method);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(true);
    if (!session.empty())
        request.set("Quadlo-Session", session);
    if (!body.empty() || method == "POST") {
        request.set(http::field::content_type, "application/json");
        request.body() = body;
    }
    request.prepare_payload();
    // A kept-alive connection the server has since closed gets one fresh attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_impl->connected)
            _impl->Connect();
        if (auto result = _impl->Try(request))
            return *result;
        _impl->connected = false;
    }
    return {};
}

HttpResult HttpClient::Raw(std::uint16_t port, const std::string& bytes)
{
    asio::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    SetReceiveTimeout(socket, 20);
    beast::error_code ec;
    asio::write(socket, asio::buffer(bytes), ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response, ec);
    if (ec)
        return {};
    return ToResult(response);
}

struct PushSocket::Impl {
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    beast::flat_buffer buffer;
    std::deque<std::string> inbox;
    bool reading = false;
    bool closed = false;
    bool ponged = false;

    void StartRead()
    {
        if (reading || closed)
            return;
        reading = true;
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            reading = false;
            if (ec) {
                closed = true;
                return;
            }
            inbox.push_back(beast::buffers_to_string(buffer.data()));
            buffer.consume(buffer.size());
        });
    }

    // Runs handlers until `done` holds or the time is up.
    template <class Done>
    bool RunUntil(Done done, std::chrono::milliseconds timeout)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero() || closed)
                return done();
            StartRead();
            if (ioc.stopped())
                ioc.restart();
            ioc.run_one_for(left);
        }
        return true;
    }
};

PushSocket::PushSocket(std::uint16_t port, const std::string& key) : _impl(std::make_unique<Impl>())
{
    beast::get_lowest_layer(_impl->ws).connect(tcp::endpoint{asio::ip::make_address("127.0.0.1"), port});
    _impl->ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::pong)
            _impl->ponged = true;
    });
    _impl->ws.handshake("127.0.0.1", "/pubsub/" + key);
}

PushSocket::~PushSocket()
{
    beast::error_code ec;
    beast::get_lowest_layer(_impl->ws).socket().close(ec);
}

std::optional<std::string> PushSocket::Next(std::chrono::milliseconds timeout)
{
    _impl->RunUntil([&] { return !_impl->inbox.empty(); }, timeout);
    if (_impl->inbox.empty())
        return std::nullopt;
    auto text = _impl->inbox.front();
    _impl->inbox.pop_front();
    return text;
}

int PushSocket::NextType(std::chrono::milliseconds timeout)
{
    auto text = Next(timeout);
    if (!text)
        return -1;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    return json.is_object() && json.contains("msgType") ? json["msgType"].get<int>() : -1;
}

bool PushSocket::Ping(std::chrono::milliseconds timeout)
{
    _impl->ponged = false;
    bool sent = false;
    _impl->ws.async_ping({}, [&](beast::error_code ec) { sent = !ec; });
    return _impl->RunUntil([&] { return sent && _impl->ponged; }, timeout);
}

bool PushSocket::Send(const std::string& text, std::chrono::milliseconds timeout)
{
    bool sent = false;
    _impl->ws.text(true);
    _impl->ws.async_write(asio::buffer(text), [&](beast::error_code ec, std::size_t) { sent = !ec; });
    return _impl->RunUntil([&] { return sent; }, timeout);
}

int PushSocket::CloseCode() const
{
    return _impl->ws.reason().code;
}

bool PushSocket::Closed() const
{
    return _impl->closed;
}

int PushSocket::UpgradeStatus(std::uint16_t port, const std::string& key)
{
    return HttpClient::Raw(port,
                           "GET /pubsub/" + key +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                               "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n")
        .status;
}

} // namespace quadlo::server::testing
