#pragma once

#include "core/Lifecycle.h"

namespace quadlo::backend {
class Login;
}
namespace quadlo::engine {
class Node;
}

namespace quadlo::app {

// The line under "Connecting..." that tells the player the server cannot be reached and the
// game keeps trying: shown while the login's attempts since the last session found no server.
// One per "Connecting" scene; main thread only.
class ConnectingTrouble final : public core::ITickable {
public:
    static constexpr const char* Text = "The server cannot be reached. Trying again...";

    // `line` is the scene's label node, shown and hidden here.
    ConnectingTrouble(const backend::Login& login, engine::Node* line) : _login(login), _line(line) {}

    void Tick(double deltaSeconds) override;

private:
    const backend::Login& _login;
    engine::Node* _line;
};

} // namespace quadlo::app
