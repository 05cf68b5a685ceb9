#pragma once

#include "tutorial/INicknameRefusal.h"

#include <string>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::ui::model {
struct Notifactions;
}

namespace quadlo::app {

// How the menu tells the player that the server refused his tutorial nickname: the menu's
// notice toast says so, and the own profile opens so that he can type another one (the profile
// screen, where it exists, focuses its nickname field when opened for this). Application-wide;
// main thread.
class NicknameRefusalNotice final : public tutorial::INicknameRefusal {
public:
    // The notice's text; {0} is the refused nickname.
    static constexpr const char* Text = "The name \"{0}\" was not accepted. Choose another one in your profile.";

    NicknameRefusalNotice(core::SignalBus& bus, ui::model::Notifactions& notifications)
        : _bus(bus), _notifications(notifications)
    {}

    void NicknameRefused(const std::string& nickname) override;

    // The text of the notice for `nickname`.
    static std::string NoticeFor(const std::string& nickname);

private:
    core::SignalBus& _bus;
    ui::model::Notifactions& _notifications;
};

} // namespace quadlo::app
