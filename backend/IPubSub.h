#pragma once

#include <string_view>

namespace quadlo::backend {

enum class PubSubState {
    Invalid = 0,
    Connecting = 1,
    Opened = 2,
    PendingReconnect = 3,
};

inline std::string_view Name(PubSubState state)
{
    switch (state) {
    case PubSubState::Invalid: return "Invalid";
    case PubSubState::Connecting: return "Connecting";
    case PubSubState::Opened: return "Opened";
    case PubSubState::PendingReconnect: return "PendingReconnect";
    }
    return "?";
}

enum class PubSubStateCmd {
    Connect = 0,
    Open = 1,
    Reconnect = 2,
};

// The player's push channel: notices arrive as the PubSubEvent signal. Main thread only.
class IPubSub {
public:
    virtual ~IPubSub() = default;

    // Opens the channel named by `key` (the login secret) and keeps it open; a call with the
    // key of the socket already held does nothing.
    virtual void Connect(std::string_view key) = 0;
    virtual PubSubState State() const = 0;
};

// Connects nowhere; for tests of services that need an IPubSub but no socket.
class FakePubSub final : public IPubSub {
public:
    void Connect(std::string_view) override {}
    PubSubState State() const override { return PubSubState::Invalid; }
};

} // namespace quadlo::backend
