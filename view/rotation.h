#pragma once

#include "engine/Component.h"
#include "view/Space.h"

namespace quadlo::view {

// Turns its object about the vertical axis by `factor` degrees per second.
class rotation : public engine::ClonableComponent<rotation> {
public:
    rotation() = default;
    rotation(float factor, Space space) : factor(factor), space(space) {}

    void Update(const engine::Time& time) override;

    float factor = 30.0f;
    Space space = Space::Self;
};

} // namespace quadlo::view
