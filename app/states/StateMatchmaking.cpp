/*
 * Starts matching before requesting its scene and ends it on exit; the setters prepare the shared
 * model beforehand.
 */
#include "app/states/StateMatchmaking.h"

#include "core/ISceneLoader.h"
#include "match/MatchMaking.h"
#include "match/Models.h"

namespace quadlo::app {

void StateMatchmaking::Enter()
{
    _controller.StartMatching();
    _sceneLoader.LoadScene(core::Scene::Matchmaking);
}

void StateMatchmaking::Exit()
{
    _controller.EndMatchMaking();
}

// Clearing the flag cancels an earlier challenge; FriendId keeps its old value.
void StateMatchmaking::SetMatchNormal(int stage)
{
    _model.CurrentStage = stage;
    _model.FriendChallenge = false;
}

void StateMatchmaking::SetMatchChallenge(const std::string& friendId)
{
    _model.FriendChallenge = true;
    _model.FriendId = friendId;
}

} // namespace quadlo::app
