#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "protocol/Game.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace quadlo::engine {
class Node;
}
namespace quadlo::match::model {
struct GameCubes;
struct StageInfo;
} // namespace quadlo::match::model

namespace quadlo::view {

class CubePosition;
class DropParticles;

// The parent of one player's cubes on the field. Its children are that player's cubes, in the
// order they were added; cubes an author placed below it in advance count as well.
// Main thread only.
class PlayerRoot : public engine::ClonableComponent<PlayerRoot> {
public:
    // Takes the cubes placed in advance: every child with a CubePosition, its height read from
    // where it stands (its column is authored), shown in the player's current skin.
    void Init(const match::model::GameCubes& gameCubes, const match::model::StageInfo& stageInfo);

    // Creates a cube from the template at `position` with `rotation` (both relative to this
    // root) for the move's cell (column, y), shows this player's skin and restarts the landing
    // dust under it.
    CubePosition& Add(glm::vec3 position, glm::quat rotation, const core::MoveAdded& move);
    // Shows this player's current skin on every cube of the root (pre-placed ones included).
    void ShowSkins();
    // Removes every child, pre-placed cubes included, and the dust.
    void Clear();
    // Lights the player's cubes along the line; cells without a cube of this player are skipped.
    void GameOver(const wire::Combo& combo);
    // This player's cube in the cell, or null.
    CubePosition* GetCubeAtPos(int x, int y) const;
    const std::vector<CubePosition*>& Cubes() const { return _cubes; }

    // The cell height of a cube whose centre stands `centreHeight` above the base: the cube is
    // 2 units tall, so height y has its centre at 2y + 1. A hair of tolerance keeps a centre
    // that float arithmetic left just below 2y + 1 in its cell.
    static int HeightOf(float centreHeight);

    std::shared_ptr<const engine::Node> cubeTemplate;
    int playerIndex = 0; // which entry of GameCubes.Player gives this player's skin
    DropParticles* dropParticle = nullptr;

private:
    std::vector<CubePosition*> _cubes;
    const match::model::GameCubes* _modelGameCubes = nullptr;
    const match::model::StageInfo* _stageInfo = nullptr;
};

} // namespace quadlo::view
