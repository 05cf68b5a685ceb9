#pragma once

#include <memory>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {
class CubeType;
struct Stage;
} // namespace quadlo::view

namespace quadlo::app::scenes {

// One model per cube skin below the cube's "Body", shown by the CubeType this adds to `cube`.
view::CubeType& AddCubeSkins(engine::Node& cube);

// The cube of a move: a model per skin (below "Body", which its landing clip drops into place),
// its cell, and how it lights up in a winning line.
std::shared_ptr<const engine::Node> CubeTemplate();
// The cube hovering over the aimed column, bobbing gently.
std::shared_ptr<const engine::Node> HoverCubeTemplate();

// The board of a match scene under `parent`: the two players' cube roots with their landing
// dust (the board view), the aim markers, and the stage loader that puts the current stage's
// field below it. The whole board shakes when a cube lands. With `fixedField`, the board stands
// on that field for good instead (a field of no stage, with its own background).
engine::Node& BuildBoard(engine::Node& parent, const view::Stage* fixedField = nullptr);

} // namespace quadlo::app::scenes
