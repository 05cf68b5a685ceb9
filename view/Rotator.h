#pragma once

#include "engine/Component.h"
#include "view/Space.h"

namespace quadlo::engine {
class Random;
}

namespace quadlo::view {

// Turns its object about the vertical axis by `factor` degrees per second, each object a
// little faster than the next (1 to 1.2 times, drawn once), so that a crowd of them never
// turns in step.
class Rotator : public engine::ClonableComponent<Rotator> {
public:
    Rotator() = default;
    Rotator(float factor, Space space) : factor(factor), space(space) {}

    // The engine's random source, not the match's sequence.
    void Init(engine::Random& random) { _random = &random; }
    void Update(const engine::Time& time) override;

    float RandomFactor() const { return _rndFactor; }

    float factor = 30.0f;
    Space space = Space::Self;

private:
    engine::Random* _random = nullptr;
    float _rndFactor = 0;
};

} // namespace quadlo::view
