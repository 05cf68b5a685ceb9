#pragma once

#include <vector>

namespace quadlo::view::model {

// The cube skins the player owns and the one shown in matches (application-wide). Until the
// first own profile arrives the player owns skin 1 and shows skin 0.
struct Cubes {
    std::vector<int> CubeInventory{1};
    int CurrentCube = 0;
};

} // namespace quadlo::view::model
