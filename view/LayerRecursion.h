#pragma once

#include "engine/Component.h"

namespace quadlo::view {

// Gives every object below its own the render layer of its own, so a model made of many parts
// is drawn by the cameras of that layer only.
class LayerRecursion : public engine::ClonableComponent<LayerRecursion> {
public:
    void Start() override;
};

} // namespace quadlo::view
