#pragma once

#include "core/Signals.h"
#include "engine/Component.h"

namespace quadlo::view {

// Plays the clip of its object's Animation (the field's shake) whenever a cube lands, local or
// remote, animated or not. Main thread only.
class ImpactAnimation : public engine::ClonableComponent<ImpactAnimation> {
public:
    void Init(core::SignalBus& bus);
    void OnDestroy() override;

private:
    void OnMoveAdded();

    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::view
