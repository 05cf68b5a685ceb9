#pragma once

#include "backend/Lifetime.h"

#include <string>

namespace quadlo::backend {
class Profile;
}
namespace quadlo::core {
class FrameTaskRunner;
}

namespace quadlo::tutorial {

class INicknameRefusal;
class IStageChoice;

namespace model {
struct TutorialData;
}

// The first visit to the menu after the tutorial: sends the nickname typed there and starts a
// first match on the first stage without the player choosing. A nickname stays waiting until
// the server answers: one that got no answer is sent again at the next visit to the menu; one
// the server refused is dropped and the player told as soon as he is in the menu (not during
// the first match that the first visit starts). Application-wide; main thread.
class FirstSession {
public:
    FirstSession(model::TutorialData& data, backend::Profile& profile, core::FrameTaskRunner& tasks,
                 INicknameRefusal& refusal)
        : _data(data), _profile(profile), _tasks(tasks), _refusal(refusal)
    {}

    // Called by the menu state each time it is entered, and when it is left.
    void EnteredMenu(IStageChoice& menu);
    void LeftMenu();

    // Whether an answer to an HTTP status says that the nickname itself was refused (rather
    // than that nobody answered, the session or the server failed, or the request was too soon).
    static bool IsRefusal(int status);

private:
    void SendNickname();
    void TellRefusal();

    model::TutorialData& _data;
    backend::Profile& _profile;
    core::FrameTaskRunner& _tasks;
    INicknameRefusal& _refusal;
    bool _sending = false; // a nickname request waits for its answer
    bool _inMenu = false;
    bool _matchStarting = false; // the first match is started from the menu a frame later
    std::string _refused; // a refused nickname the player has not been told of yet
    backend::Lifetime _lifetime;
};

} // namespace quadlo::tutorial
