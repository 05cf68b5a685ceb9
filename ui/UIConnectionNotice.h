#pragma once

#include "engine/Component.h"

namespace quadlo::backend {
class IPubSub;
}
namespace quadlo::engine {
class Node;
}

namespace quadlo::ui {

// A banner over every screen while the push channel, open before in this run, is down and
// being tried again: the player learns that the opponent's moves and other notices may be late
// (in a match they still come by polling), and sees it go once the channel is back. The first
// connection of a run shows nothing: the connecting screen says so. Persistent scene; main
// thread only.
class UIConnectionNotice : public engine::ClonableComponent<UIConnectionNotice> {
public:
    static constexpr const char* Text = "Connection to the server lost. Reconnecting...";

    void Init(const backend::IPubSub& pubSub);
    void Update(const engine::Time& time) override;

    engine::Node* Banner = nullptr; // configured: shown while the channel is lost

private:
    const backend::IPubSub* _pubSub = nullptr;
    bool _wasOpen = false;
};

} // namespace quadlo::ui
