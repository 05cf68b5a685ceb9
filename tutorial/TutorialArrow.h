#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core

namespace quadlo::tutorial {

namespace model {
struct Tutorial;
}

// A hint that shows exactly while the tutorial's step lies in [StepMin, StepMax].
// Tutorial scene; main thread only.
class TutorialArrow : public engine::ClonableComponent<TutorialArrow> {
public:
    // Shows or hides the node for the current step at once.
    void Init(core::SignalBus& bus, const model::Tutorial& tutorial);
    void OnDestroy() override;

    int StepMin = 0;
    int StepMax = 0;

private:
    void OnModelChange(const core::ModelChange& change);
    void Refresh();

    core::SignalBus* _bus = nullptr;
    const model::Tutorial* _tutorial = nullptr;
};

} // namespace quadlo::tutorial
