#pragma once

#include "tutorial/ISceneLogic.h"

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::match {
class TutorialRestriction;
namespace model {
class Selection;
}
} // namespace quadlo::match

namespace quadlo::tutorial {

namespace model {
struct Tutorial;
}

// The first tutorial scene teaches, in order: watch (steps 0 and 1, camera locked); turn the
// camera until the target column is selected (step 2, only while the animation waits); drop
// into the target column (step 3); after that nothing turns or drops. Tutorial scene; main
// thread only.
class SceneLogicFirstLevel final : public ISceneLogic {
public:
    static constexpr int TargetColumn = 15;

    SceneLogicFirstLevel(const model::Tutorial& tutorial, match::TutorialRestriction& restriction,
                         const match::model::Selection& selection, core::SignalBus& bus)
        : _tutorial(tutorial), _restriction(restriction), _selection(selection), _bus(bus)
    {}

    void OnStep() override;
    void OnColumnChanged() override;
    void OnMove() override;
    bool IsAlertOnRestriction() override { return _firstStepMade; }

private:
    const model::Tutorial& _tutorial;
    match::TutorialRestriction& _restriction;
    const match::model::Selection& _selection;
    core::SignalBus& _bus;
    bool _firstStepMade = false;
};

} // namespace quadlo::tutorial
