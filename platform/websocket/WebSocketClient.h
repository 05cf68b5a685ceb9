#pragma once
// A WebSocket client (ws and wss) with its own network thread. Every event handler and ping
// callback runs on that thread; handlers should only hand work over to the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::platform {

class WebSocketClient {
public:
    struct Handlers {
        std::function<void()> onOpen{};
        // The last event of every connection, opened or not; 1006 when it ended without a close frame.
        std::function<void(int code)> onClose{};
        // A failure (connect, TLS, read, write); onClose follows.
        std::function<void(const std::string& message)> onError{};
        std::function<void(const std::string& text)> onMessage{};
    };

    struct Options {
        std::string caFile{}; // PEM trust anchors for wss, added to the system's
        double connectTimeoutSeconds = 30; // resolve, connect and handshakes; also the closing handshake
        double pongTimeoutSeconds = 5; // a ping fails when no pong arrives within this
    };

    enum class State { Idle, Connecting, Open, Closing, Closed };

    explicit WebSocketClient(std::string url, std::vector<std::string> subProtocols = {});
    WebSocketClient(std::string url, std::vector<std::string> subProtocols, Options options);
    // Drops the connection without a closing handshake; no handler or callback runs afterwards.
    // Must not be called from a handler.
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Replaces the handlers. After Unsubscribe returns, no handler runs any more.
    void Subscribe(Handlers handlers);
    void Unsubscribe();

    // Returns at once; onOpen, or onError and onClose, follow. Ignored unless Idle or Closed.
    void Connect();
    // Queued and sent in order while open; dropped otherwise.
    void Send(std::string text);
    // `done(true)` when the peer's pong arrives in time; false when not open, on a failed write or
    // without a pong. Never blocks.
    void Ping(std::function<void(bool ok)> done);
    // Starts the closing handshake; onClose follows with the code the peer confirms.
    void Close(int code = 1000, std::string reason = {});

    State GetState() const;
    const std::string& Url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace quadlo::platform
