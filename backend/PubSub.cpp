/*
 * Holds one WebSocket for the current key and keeps it alive. Connect opens a numbered socket
 * whose callbacks pass their work to the main thread. OnOpened starts the ping loop; an error, a
 * close or a failed ping leads to OnClosed, which drops the socket and starts the delayed task
 * that calls Connect again. The number lets late opens, closes and ping failures of a dropped
 * socket be ignored, and the _life token does the same for a destroyed object.
 */
#include "backend/PubSub.h"

#include "core/FrameTaskRunner.h"
#include "core/Log.h"
#include "core/MainThreadActions.h"
#include "core/Signals.h"
#include "protocol/PubSub.h"
#include "protocol/Routes.h"

namespace quadlo::backend {
namespace {

// The key names the player's channel and is the login secret: it never goes to the log.
std::string WithoutKey(std::string text, const std::string& key)
{
    // The encoded form goes first: for the key "a%", replacing the raw text first would turn
    // "a%25" into "***25" and leave a remnant.
    for (const std::string& secret : {wire::PercentEncode(key), key}) {
        // An empty secret matches at every position, so the loop below would insert stars forever.
        if (secret.empty())
            continue;
        // Searching resumes after the three stars just written, so a key that itself consists of
        // stars cannot match them again.
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

} // namespace

PubSub::PubSub(core::SignalBus& signalBus, core::FrameTaskRunner& taskRunner, core::MainThreadActions& actions,
               std::string url, platform::WebSocketClient::Options socket)
    : _signalBus(signalBus), _taskRunner(taskRunner), _actions(actions), _url(std::move(url)),
      _socketOptions(std::move(socket)),
      _state({PubSubState::Invalid, PubSubState::Connecting, PubSubState::Opened, PubSubState::PendingReconnect})
{
    // Opened has no direct way to Connecting: each new attempt passes through PendingReconnect,
    // which is why Connect issues Reconnect first when it replaces a held socket.
    _state.AddTransition(PubSubState::Invalid, PubSubStateCmd::Connect, PubSubState::Connecting);
    _state.AddTransition(PubSubState::Connecting, PubSubStateCmd::Open, PubSubState::Opened);
    _state.AddTransition(PubSubState::Connecting, PubSubStateCmd::Reconnect, PubSubState::PendingReconnect);
    _state.AddTransition(PubSubState::Opened, PubSubStateCmd::Reconnect, PubSubState::PendingReconnect);
    _state.AddTransition(PubSubState::PendingReconnect, PubSubStateCmd::Connect, PubSubState::Connecting);
    _state.AddChangeHandler([](PubSubState from, PubSubState to) {
        core::log::Info("pubsub: " + std::string(Name(from)) + " -> " + std::string(Name(to)));
    });
    _state.Begin(PubSubState::Invalid);
}

PubSub::~PubSub()
{
    // Both tasks use `this` and must end with the object; work already queued for the main thread
    // checks _life instead.
    _taskRunner.SafeStop(_pingTask);
    _taskRunner.SafeStop(_reconnectTask);
    DropSocket();
}

std::string PubSub::SocketUrl() const
{
    return _ws ? _ws->Url() : std::string();
}

void PubSub::Connect(std::string_view keyView)
{
    const std::string key(keyView); // may view _lastUserId itself
    if (_ws) {
        if (key == _lastUserId)
            return;
        // Another player's channel: leave the old one through the waiting state.
        DropSocket();
        _taskRunner.SafeStop(_pingTask);
        _state.IssueCommand(PubSubStateCmd::Reconnect);
    }
    _state.IssueCommand(PubSubStateCmd::Connect);
    _lastUserId = key;
    _ws = std::make_unique<platform::WebSocketClient>(wire::PubSubUrl(_url, key), std::vector<std::string>{},
                                                      _socketOptions);
    const std::uint64_t socket = ++_socket;
    _taskRunner.SafeStop(_reconnectTask);

    // These run on the socket's thread: hand everything over to the main thread.
    std::weak_ptr<Life> life = _life;
    // The token is tested when the work runs, not when it is queued, since the object may be
    // destroyed in between.
    auto onMain = [this, life](auto work) {
        _actions.Enqueue([life, work = std::move(work)] {
            if (!life.expired())
                work();
        });
    };
    platform::WebSocketClient::Handlers handlers;
    handlers.onMessage = [this, onMain](const std::string& text) { onMain([this, text] { OnMessage(text); }); };
    handlers.onClose = [this, onMain, socket](int code) {
        core::log::Warning("ws closed: " + std::to_string(code));
        onMain([this, socket] { OnClosed(socket); });
    };
    handlers.onOpen = [this, onMain, socket] { onMain([this, socket] { OnOpened(socket); }); };
    handlers.onError = [this, onMain, socket, key](const std::string& message) {
        core::log::Error("ws error: " + WithoutKey(message, key));
        onMain([this, socket] { OnClosed(socket); });
    };
    // Handlers are in place before the connection starts, so its first event cannot be missed.
    _ws->Subscribe(std::move(handlers));
    _ws->Connect();
}

void PubSub::OnOpened(std::uint64_t socket)
{
    if (!_ws || socket != _socket)
        return;
    _state.IssueCommand(PubSubStateCmd::Open);
    if (!_taskRunner.IsRunning(_pingTask))
        _pingTask = _taskRunner.Start([this] { return PingLoop(); }, "pubsub-ping");
    _signalBus.Fire(core::PubSubOpened{});
}

// Dropping a socket leaves _socket unchanged, so until the next Connect the number still matches
// and only the null check stops a second report from restarting the delay.
void PubSub::OnClosed(std::uint64_t socket)
{
    // The second report of one failure (an error, then the close) finds the socket gone.
    if (!_ws || socket != _socket)
        return;
    DropSocket();
    _taskRunner.SafeStop(_pingTask);
    _taskRunner.SafeStop(_reconnectTask);
    _reconnectTask = _taskRunner.Start([this] { return ReconnectLater(); }, "pubsub-reconnect");
}

void PubSub::OnMessage(const std::string& text)
{
    auto notice = wire::Decode<wire::PubSubEvent>(text);
    if (!notice) {
        core::log::Warning("pubsub: dropped a message that is not a notice: " + notice.error);
        return;
    }
    _signalBus.Fire(core::PubSubEvent(static_cast<core::PubSubEventType>(notice.value.msgType), notice.value));
}

void PubSub::DropSocket()
{
    if (!_ws)
        return;
    // Detached first, so that tearing the socket down does not report back as another close.
    _ws->Unsubscribe();
    _ws.reset();
}

void PubSub::Ping()
{
    std::weak_ptr<Life> life = _life;
    const std::uint64_t socket = _socket;
    // The number is captured with the ping, so a failure reported after a reconnect cannot close
    // the newer socket.
    _ws->Ping([this, life, socket](bool ok) {
        if (ok)
            return;
        core::log::Error("ping error");
        _actions.Enqueue([this, life, socket] {
            if (!life.expired())
                OnClosed(socket);
        });
    });
}

// Waits before it pings, so the first ping follows the opening by 5 s. The loop has no exit of its
// own and runs until SafeStop.
engine::Task PubSub::PingLoop()
{
    for (;;) {
        co_await engine::WaitRealSeconds(WaitSeconds);
        if (_ws)
            Ping();
    }
}

engine::Task PubSub::ReconnectLater()
{
    _state.IssueCommand(PubSubStateCmd::Reconnect);
    co_await engine::WaitRealSeconds(WaitSeconds);
    Connect(_lastUserId);
}

} // namespace quadlo::backend
