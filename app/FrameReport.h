#pragma once

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::app {

// What a player sees in a frame, as data beside a screenshot for tests and reviews, in the
// picture's pixels from its top left:
//   "labels": the shown labels with text that no opaque image drawn after them covers:
//             {"name", "text", "rect": [left, top, right, bottom]} (cut to what clips them);
//   "cubes":  where each player's cubes stand as the field's camera shows them:
//             {"player": 0 or 1, "x", "y", "lit", "glow"}, the cubes in front of the camera and on
//             screen, "lit" while the cube glows in the winning line, "glow" how much (0 to 1).
nlohmann::json FrameReport(const std::vector<engine::Node*>& roots, glm::ivec2 screen);

} // namespace quadlo::app
