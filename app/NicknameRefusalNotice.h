#pragma once

#include "tutorial/INicknameRefusal.h"

#include <functional>
#include <string>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::app {

// How the menu tells the player that the server refused his tutorial nickname: a notice
// saying so (through the toast hook, until the menu's notice toast takes it), then the own
// profile opens so that he can type another one. Application-wide; main thread.
class NicknameRefusalNotice final : public tutorial::INicknameRefusal {
public:
    // The notice's text; {0} is the refused nickname.
    static constexpr const char* Text = "The name \"{0}\" was not accepted. Choose another one in your profile.";

    explicit NicknameRefusalNotice(core::SignalBus& bus) : _bus(bus) {}

    void NicknameRefused(const std::string& nickname) override;

    // Where the notice goes; without one it goes to the local log only.
    void SetToast(std::function<void(const std::string& text)> toast) { _toast = std::move(toast); }

    // The text of the notice for `nickname`.
    static std::string NoticeFor(const std::string& nickname);

private:
    core::SignalBus& _bus;
    std::function<void(const std::string&)> _toast;
};

} // namespace quadlo::app
