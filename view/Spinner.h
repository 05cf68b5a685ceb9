#pragma once

#include "engine/Component.h"
#include "view/Space.h"

#include <glm/vec3.hpp>

namespace quadlo::view {

// Turns its object steadily: `speed` degrees per second about x, y and z.
class Spinner : public engine::ClonableComponent<Spinner> {
public:
    Spinner() = default;
    Spinner(glm::vec3 speed, Space space) : speed(speed), space(space) {}

    void Update(const engine::Time& time) override;

    glm::vec3 speed{0.0f};
    Space space = Space::Self;
};

} // namespace quadlo::view
