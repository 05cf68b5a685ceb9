#pragma once

#include "ui/IChallengeMatch.h"

#include <string>

namespace quadlo::core {
class ISceneLoader;
}
namespace quadlo::match {
class MatchMaking;
namespace model {
struct MatchMaking;
}
} // namespace quadlo::match

namespace quadlo::app {

// MatchMaking: matching runs while the application is in this state, on the stage or for
// the challenge chosen before.
class StateMatchmaking final : public ui::IChallengeMatch {
public:
    StateMatchmaking(core::ISceneLoader& sceneLoader, match::MatchMaking& controller, match::model::MatchMaking& model)
        : _sceneLoader(sceneLoader), _controller(controller), _model(model)
    {}

    void Enter();
    void Exit();

    // The next matching looks for a random opponent on `stage`.
    void SetMatchNormal(int stage);
    // The next matching plays the challenge with `friendId`; the stage stays as it was.
    void SetMatchChallenge(const std::string& friendId) override;

private:
    core::ISceneLoader& _sceneLoader;
    match::MatchMaking& _controller;
    match::model::MatchMaking& _model;
};

} // namespace quadlo::app
