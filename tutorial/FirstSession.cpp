#include "tutorial/FirstSession.h"

#include "app/states/StateMenu.h"
#include "backend/Profile.h"
#include "core/FrameTaskRunner.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

void FirstSession::EnteredMenu(app::StateMenu& state)
{
    if (_data.WasSet) {
        _profile.ChangeNickName(_data.InputName);
        _data.WasSet = false;
    }
    if (_data.TutorialPlayedInCurrentlySession) {
        _data.TutorialPlayedInCurrentlySession = false;
        // The menu state is still entering: its command must come from a later frame.
        _tasks.Start(
            [&state]() -> engine::Task {
                co_await engine::WaitFrames(1);
                state.OnStageClick(0, {});
            },
            "first-session");
    }
}

} // namespace quadlo::tutorial
