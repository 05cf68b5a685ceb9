#pragma once

#include "core/Lifecycle.h"

namespace quadlo::backend {
class Login;
}
namespace quadlo::core {
class SignalBus;
}
namespace quadlo::ui::model {
struct Notifactions;
}

namespace quadlo::app {

// Tells the player, on the menu's notice toast, that the server no longer knew his account (its
// database was reset) and that he plays on a new one: his gold, skins and friends did not go
// missing without a word. Asks once, on the menu's first frame, when its views listen. One per
// menu scene; main thread only.
class AccountReplacedNotice final : public core::ITickable {
public:
    static constexpr const char* Text = "The server no longer knew your account, so you play on a new one.";

    AccountReplacedNotice(backend::Login& login, core::SignalBus& bus, ui::model::Notifactions& notifications)
        : _login(login), _bus(bus), _notifications(notifications)
    {}

    void Tick(double deltaSeconds) override;

private:
    backend::Login& _login;
    core::SignalBus& _bus;
    ui::model::Notifactions& _notifications;
    bool _asked = false;
};

} // namespace quadlo::app
