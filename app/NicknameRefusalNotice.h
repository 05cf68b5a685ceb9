#pragma once

#include "tutorial/INicknameRefusal.h"

#include <string>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::ui::model {
struct NicknameRequest;
struct Notifactions;
} // namespace quadlo::ui::model

namespace quadlo::app {

// How the menu tells the player that the server refused his tutorial nickname: the menu's
// notice toast says so, and the own profile opens with its nickname field focused so that he
// can type another one (the request waits for an own profile screen). Application-wide; main
// thread.
class NicknameRefusalNotice final : public tutorial::INicknameRefusal {
public:
    // The notice's text; {0} is the refused nickname.
    static constexpr const char* Text = "The name \"{0}\" was not accepted. Choose another one in your profile.";

    NicknameRefusalNotice(core::SignalBus& bus, ui::model::Notifactions& notifications,
                          ui::model::NicknameRequest& request)
        : _bus(bus), _notifications(notifications), _request(request)
    {}

    void NicknameRefused(const std::string& nickname) override;

    // The text of the notice for `nickname`.
    static std::string NoticeFor(const std::string& nickname);

private:
    core::SignalBus& _bus;
    ui::model::Notifactions& _notifications;
    ui::model::NicknameRequest& _request;
};

} // namespace quadlo::app
