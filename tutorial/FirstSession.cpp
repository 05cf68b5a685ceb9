#include "tutorial/FirstSession.h"

#include "backend/Profile.h"
#include "core/FrameTaskRunner.h"
#include "core/Log.h"
#include "tutorial/INicknameRefusal.h"
#include "tutorial/IStageChoice.h"
#include "tutorial/Models.h"

#include <utility>

namespace quadlo::tutorial {

bool FirstSession::IsRefusal(int status)
{
    if (status < 400 || status >= 500)
        return false;
    // A stale session, a too-old build or a request too soon say nothing about the nickname.
    return status != 401 && status != 403 && status != 408 && status != 426 && status != 429;
}

void FirstSession::EnteredMenu(IStageChoice& menu)
{
    _inMenu = true;
    if (_data.WasSet && !_sending)
        SendNickname();
    if (_data.TutorialPlayedInCurrentlySession) {
        _data.TutorialPlayedInCurrentlySession = false;
        _matchStarting = true;
        // The menu state is still entering: its command must come from a later frame.
        _tasks.Start(
            [this, &menu]() -> engine::Task {
                co_await engine::WaitFrames(1);
                _matchStarting = false;
                menu.OnStageClick(0, {});
            },
            "first-session");
        return;
    }
    if (!_refused.empty())
        // Told on the menu's own screens, which show from the next frame on.
        _tasks.Start(
            [this]() -> engine::Task {
                co_await engine::WaitFrames(1);
                TellRefusal();
            },
            "nickname-refusal");
}

void FirstSession::LeftMenu()
{
    _inMenu = false;
}

void FirstSession::TellRefusal()
{
    if (_refused.empty() || !_inMenu || _matchStarting)
        return;
    const std::string nickname = std::exchange(_refused, {});
    _refusal.NicknameRefused(nickname);
}

void FirstSession::SendNickname()
{
    _sending = true;
    const std::string nickname = _data.InputName;
    // The player may type another nickname meanwhile: an answer settles only the one it is for.
    const auto stillWaiting = [this, nickname] { return _data.WasSet && _data.InputName == nickname; };
    _profile.ChangeNickName(nickname).Done(_lifetime.Guard([this, stillWaiting] {
        _sending = false;
        if (stillWaiting())
            _data.WasSet = false;
    }),
                                           _lifetime.Guard([this, stillWaiting, nickname](const core::Error& error) {
                                               _sending = false;
                                               if (!IsRefusal(error.status)) {
                                                   core::log::Warning("first session: the nickname got no answer (" +
                                                                      error.message +
                                                                      "); it is sent again at the next menu visit");
                                                   return;
                                               }
                                               if (!stillWaiting())
                                                   return;
                                               _data.WasSet = false;
                                               _data.InputName.clear();
                                               _refused = nickname;
                                               TellRefusal();
                                           }));
}

} // namespace quadlo::tutorial
