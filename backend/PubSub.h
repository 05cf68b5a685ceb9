#pragma once

#include "backend/IPubSub.h"
#include "core/Fsm.h"
#include "engine/TaskScheduler.h"
#include "platform/websocket/WebSocketClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quadlo::core {
class FrameTaskRunner;
class MainThreadActions;
class SignalBus;
} // namespace quadlo::core
namespace quadlo::backend {

// The player's push channel: one WebSocket to "<base URL>/<key>", pinged every 5 s and opened
// again 5 s after any close, error or failed ping, without limit. Each notice is sent on as the
// PubSubEvent signal; a text that is not a notice record is logged and dropped. Each state
// change is logged as "pubsub: <old> -> <new>".
// Socket events arrive on the socket's thread and are handed to MainThreadActions; everything
// else, state included, happens on the main thread. Application-wide.
class PubSub final : public IPubSub {
public:
    static constexpr double WaitSeconds = 5; // ping interval and reconnect delay, in real time

    // `url`: the pub/sub base URL without trailing slash; `socket`: trust anchors and time-outs
    // of the sockets. All references must outlive the object.
    PubSub(core::SignalBus& signalBus, core::FrameTaskRunner& taskRunner, core::MainThreadActions& actions,
           std::string url, platform::WebSocketClient::Options socket = {});
    PubSub(const PubSub&) = delete;
    PubSub& operator=(const PubSub&) = delete;
    ~PubSub();

    // With another key than the held socket's, that socket is dropped first.
    void Connect(std::string_view key) override;
    PubSubState State() const override { return _state.CurrentState(); }

    // The held socket's URL; empty while none is held.
    std::string SocketUrl() const;

private:
    struct Life {};

    void OnOpened(std::uint64_t socket);
    void OnClosed(std::uint64_t socket);
    void OnMessage(const std::string& text);
    void DropSocket();
    void Ping();
    engine::Task PingLoop();
    engine::Task ReconnectLater();

    core::SignalBus& _signalBus;
    core::FrameTaskRunner& _taskRunner;
    core::MainThreadActions& _actions;
    std::unique_ptr<platform::WebSocketClient> _ws;
    std::uint64_t _socket = 0; // numbers the sockets, so late events of a dropped one are ignored
    engine::TaskHandle _pingTask;
    engine::TaskHandle _reconnectTask;
    std::string _url;
    platform::WebSocketClient::Options _socketOptions;
    std::string _lastUserId;
    core::Fsm<PubSubState, PubSubStateCmd> _state;
    std::shared_ptr<Life> _life = std::make_shared<Life>(); // queued work is dropped once it is gone
};

} // namespace quadlo::backend
