#pragma once

#include "engine/Component.h"

#include <memory>
#include <string>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

// How a cube of the winning line lights up: a clip of the cube's own Animation and a burst
// effect created on the cube. Main thread only.
class CubeWinAnimation : public engine::ClonableComponent<CubeWinAnimation> {
public:
    // Plays the clip and adds one copy of Particle at the cube's place, unrotated.
    void StartAnimation();

    std::shared_ptr<const engine::Node> Particle; // the burst's template; none for no burst
    std::string Animation; // a clip of the cube's Animation; empty for its default clip
};

} // namespace quadlo::view
