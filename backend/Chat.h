#pragma once

#include "backend/Lifetime.h"

#include <cstdint>

namespace quadlo::core {
class SignalBus;
struct PubSubEvent;
struct UIChatEvent;
namespace model {
struct GameState;
}
} // namespace quadlo::core
namespace quadlo::wire {
struct ChatResponse;
}

namespace quadlo::backend {

class IBackendApi;

// The quick chat of a match: sends the player's picks and, when the push channel says that a
// message waits, fetches the messages after the last one seen and hands each on as a remote
// UIChatEvent. One fetch runs at a time: notices that come while it runs make one more fetch
// from the index its answer brought, so no message is shown twice. While a match runs it also
// fetches when the push channel opens again: a message sent while it was down was pushed to no
// socket. Application-wide; main thread only.
class Chat {
public:
    Chat(IBackendApi& api, core::SignalBus& bus, const core::model::GameState& game);
    Chat(const Chat&) = delete;
    Chat& operator=(const Chat&) = delete;
    ~Chat();

    // Fetches now, or once the fetch under way has been answered.
    void FetchChat();
    // Messages are requested from this index on; 0 at the start of every match.
    std::int32_t LastIndex() const { return _lastIndex; }

private:
    void OnUIChatEvent(const core::UIChatEvent& event);
    void OnPubSubEvent(const core::PubSubEvent& event);
    void OnPubSubOpened();
    void OnGameStart();
    void OnGetChat(const wire::ChatResponse& response);
    void OnFetchEnded();

    IBackendApi& _api;
    core::SignalBus& _bus;
    const core::model::GameState& _game;
    std::int32_t _lastIndex = 0;
    bool _fetching = false;
    bool _fetchAgain = false;
    Lifetime _lifetime;
};

} // namespace quadlo::backend
