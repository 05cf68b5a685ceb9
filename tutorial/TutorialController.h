#pragma once

#include "match/ITutorial.h"

#include <memory>

namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct MoveAdded;
struct RestrictionTrigger;
} // namespace quadlo::core
namespace quadlo::match {
class TutorialRestriction;
namespace model {
class Selection;
struct GameCubes;
struct GameTurn;
} // namespace model
} // namespace quadlo::match
namespace quadlo::view {
class ISoundEffects;
}

namespace quadlo::tutorial {

class ISceneLogic;
class SceneLogicDefault;
class SceneLogicFirstLevel;

namespace model {
struct Tutorial;
}

// The guide of a tutorial scene: picks the scene's logic on the scene's first step, hands it
// every step, column change and drop, and warns once per refused drop until the scene's first
// move. The player makes every move; the turn still alternates, so drops alternate between
// the two players' cubes. Tutorial scene; main thread only.
class TutorialController final : public match::ITutorial {
public:
    struct Models {
        match::TutorialRestriction& restriction;
        const match::model::Selection& selection;
        const model::Tutorial& tutorial;
        match::model::GameCubes& gameCubes;
        match::model::GameTurn& gameTurn;
    };
    struct Logics {
        SceneLogicFirstLevel& firstLevel;
        SceneLogicDefault& otherLevels;
    };

    TutorialController(Models models, Logics logics, view::ISoundEffects& sounds, core::SignalBus& bus);
    TutorialController(const TutorialController&) = delete;
    TutorialController& operator=(const TutorialController&) = delete;
    ~TutorialController() override;

    // The skin of the player's cubes in this scene; the views refresh.
    void SetCubeType(int t);
    void OnColumnChanged() override;

    // The logic in use, null before the scene's first step or for a scene without one.
    ISceneLogic* CurrentLogic() const { return _currentTutorialScene; }

private:
    void OnModelChange(const core::ModelChange& change);
    void OnMoveAdded(const core::MoveAdded& move);
    void OnRestrictionTrigger();
    ISceneLogic* PickLogic(int scene);

    Models _m;
    Logics _logics;
    view::ISoundEffects& _sounds;
    core::SignalBus& _bus;
    ISceneLogic* _currentTutorialScene = nullptr;
    bool _logicPicked = false;
    bool _moveMade = false;
};

} // namespace quadlo::tutorial
