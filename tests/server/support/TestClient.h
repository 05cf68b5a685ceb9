#pragma once
// A small synchronous HTTP/1.1 and WebSocket client for the server's integration tests.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quadlo::server::testing {

struct HttpResult {
    int status = 0; // 0 when the connection failed or closed without an answer
    std::string body;
    std::string contentType;

    nlohmann::json Json() const;
};

// One kept-alive connection; reconnects when the server closed it.
class HttpClient {
public:
    explicit HttpClient(std::uint16_t port);
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;

    HttpResult Get(const std::string& target, const std::string& session = "");
    HttpResult Post(const std::string& target, const std::string& body, const std::string& session = "");
    HttpResult Request(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& session);

    // Sends raw bytes on a new connection and reads one answer (or none when the server closes).
    static HttpResult Raw(std::uint16_t port, const std::string& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A user's push socket at /pubsub/{key}.
class PushSocket {
public:
    PushSocket(std::uint16_t port, const std::string& key); // throws when the upgrade is refused
    ~PushSocket();

    // The next notice's text, or none when nothing arrives in time or the socket closed.
    std::optional<std::string> Next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next notice's msgType, or -1.
    int NextType(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server answers a ping with a pong in time.
    bool Ping(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Sends a text message; true once it is written.
    bool Send(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool Closed() const;
    // The code of the server's close frame once closed (0 without one).
    int CloseCode() const;

    // The status of a refused upgrade, for tests of the refusal itself.
    static int UpgradeStatus(std::uint16_t port, const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::server::testing
