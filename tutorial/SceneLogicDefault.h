#pragma once

#include "tutorial/ISceneLogic.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::match {
class TutorialRestriction;
}

namespace quadlo::tutorial {

namespace model {
struct Tutorial;
}

// The later tutorial scenes: nothing may be dropped at the first step; from the second on, one
// drop into one of the allowed columns goes through and lets the animation go on. The camera
// turns freely. Tutorial scene; main thread only.
class SceneLogicDefault final : public ISceneLogic {
public:
    SceneLogicDefault(const model::Tutorial& tutorial, match::TutorialRestriction& restriction, core::SignalBus& bus)
        : _tutorial(tutorial), _restriction(restriction), _bus(bus)
    {}

    // The columns that accept a drop from the second step on (-1: none); closes both for now.
    SceneLogicDefault& SetColumn(int first, int second);

    void OnStep() override;
    void OnColumnChanged() override {}
    void OnMove() override;
    bool IsAlertOnRestriction() override { return true; }

private:
    const model::Tutorial& _tutorial;
    match::TutorialRestriction& _restriction;
    core::SignalBus& _bus;
    int _allowed1 = -1;
    int _allowed2 = -1;
};

} // namespace quadlo::tutorial
