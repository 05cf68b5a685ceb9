#pragma once

namespace quadlo::backend {
class Profile;
}
namespace quadlo::core {
class FrameTaskRunner;
}

namespace quadlo::tutorial {

class IStageChoice;

namespace model {
struct TutorialData;
}

// The first visit to the menu after the tutorial: sends the nickname typed there and starts a
// first match on the first stage without the player choosing. Application-wide; main thread.
class FirstSession {
public:
    FirstSession(model::TutorialData& data, backend::Profile& profile, core::FrameTaskRunner& tasks)
        : _data(data), _profile(profile), _tasks(tasks)
    {}

    // Called by the menu state each time it is entered.
    void EnteredMenu(IStageChoice& menu);

private:
    model::TutorialData& _data;
    backend::Profile& _profile;
    core::FrameTaskRunner& _tasks;
};

} // namespace quadlo::tutorial
