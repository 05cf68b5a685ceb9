/*
 * Entering brings up the menu scene, starts a profile fetch and passes this object to the first
 * session; leaving restores the other frame rate and tells the first session.
 */
#include "app/states/StateMenu.h"

#include "app/states/StateMatchmaking.h"
#include "backend/Profile.h"
#include "core/ISceneLoader.h"
#include "core/Signals.h"
#include "engine/Platform.h"
#include "tutorial/FirstSession.h"

namespace quadlo::app {

StateMenu::StateMenu(core::SignalBus& bus, core::ISceneLoader& sceneLoader, engine::IPlatform& platform,
                     backend::Profile& profile, tutorial::FirstSession& firstSession, StateMatchmaking& matchmaking)
    : _bus(bus), _sceneLoader(sceneLoader), _platform(platform), _profile(profile), _firstSession(firstSession),
      _matchmaking(matchmaking)
{}

void StateMenu::Enter()
{
    // Set ahead of the calls below, so that code they reach already sees IsActive as true.
    _isActive = true;
    _platform.SetTargetFrameRate(MenuFrameRate);
    _sceneLoader.LoadScene(core::Scene::MainMenu);
    _profile.Fetch();
    _firstSession.EnteredMenu(*this);
}

void StateMenu::Exit()
{
    _isActive = false;
    _platform.SetTargetFrameRate(OtherFrameRate);
    _firstSession.LeftMenu();
}

void StateMenu::OnStageClick(int stage, const std::string& friendId)
{
    (void)friendId;
    // The stage is stored before the command is fired, so that whoever handles it finds this
    // choice and not an earlier match's.
    _matchmaking.SetMatchNormal(stage);
    _bus.Fire(core::StateCommand(core::StateCmd::StartMatchmaking));
}

} // namespace quadlo::app
