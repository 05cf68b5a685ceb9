#include "tutorial/FirstSession.h"

#include "backend/Profile.h"
#include "core/FrameTaskRunner.h"
#include "tutorial/IStageChoice.h"
#include "tutorial/Models.h"

namespace quadlo::tutorial {

void FirstSession::EnteredMenu(IStageChoice& menu)
{
    if (_data.WasSet) {
        _profile.ChangeNickName(_data.InputName);
        _data.WasSet = false;
    }
    if (_data.TutorialPlayedInCurrentlySession) {
        _data.TutorialPlayedInCurrentlySession = false;
        // The menu state is still entering: its command must come from a later frame.
        _tasks.Start(
            [&menu]() -> engine::Task {
                co_await engine::WaitFrames(1);
                menu.OnStageClick(0, {});
            },
            "first-session");
    }
}

} // namespace quadlo::tutorial
