/*
 * Keeps one player's cubes as a list of pointers beside the child nodes that own them, so that a
 * cell can be found by column and height. Init binds the models and collects the cubes already
 * under the node, Add appends to the same list, and GameOver searches it for the cells of the
 * winning line. Before Init, Add leaves a cube in its template's skin and GameOver just stops the
 * dust.
 */
#include "view/PlayerRoot.h"

#include "engine/Node.h"
#include "match/Models.h"
#include "view/CubePosition.h"
#include "view/CubeType.h"
#include "view/CubeWinAnimation.h"
#include "view/DropParticles.h"

#include <stdexcept>

namespace quadlo::view {

void PlayerRoot::Init(const match::model::GameCubes& gameCubes, const match::model::StageInfo& stageInfo)
{
    _modelGameCubes = &gameCubes;
    _stageInfo = &stageInfo;
    _cubes.clear();
    _cubes.reserve(GetNode().Children().size());
    for (const auto& child : GetNode().Children()) {
        // A destroyed child can still be listed under the node, and taking it would leave a
        // dangling pointer in _cubes.
        if (child->IsDestroyed())
            continue;
        if (auto* cube = child->GetComponent<CubePosition>()) {
            cube->y = HeightOf(child->WorldPosition().y);
            _cubes.push_back(cube);
        }
    }
    ShowSkins();
}

void PlayerRoot::ShowSkins()
{
    if (!_modelGameCubes)
        return;
    // The mask keeps the index at 0 or 1, so a playerIndex of 2 reads entry 0.
    const int skin = _modelGameCubes->Player[static_cast<std::size_t>(playerIndex & 1)];
    for (CubePosition* cube : _cubes)
        if (auto* type = cube->GetNode().GetComponentInChildren<CubeType>())
            type->SetType(skin);
}

CubePosition& PlayerRoot::Add(glm::vec3 position, glm::quat rotation, const core::MoveAdded& move)
{
    if (!cubeTemplate)
        throw std::logic_error("the player root " + GetNode().Name() + " has no cube template");
    engine::Node& cube = GetNode().AddClone(*cubeTemplate);
    cube.SetLocalPosition(position);
    cube.SetLocalRotation(rotation);
    if (auto* type = cube.GetComponentInChildren<CubeType>())
        if (_modelGameCubes)
            type->SetType(_modelGameCubes->Player[static_cast<std::size_t>(playerIndex & 1)]);
    // The clone is already placed here, so its world position is the final one; one unit below the
    // centre is the underside of a cube 2 units tall.
    if (dropParticle)
        dropParticle->StartParticles(cube.WorldPosition() - glm::vec3(0.0f, 1.0f, 0.0f));
    // A template without a CubePosition gets one here, since look-ups need the cell recorded on
    // the cube.
    auto* cell = cube.GetComponent<CubePosition>();
    if (!cell)
        cell = &cube.AddComponent<CubePosition>();
    cell->column = move.move.column;
    cell->y = move.y;
    _cubes.push_back(cell);
    return *cell;
}

void PlayerRoot::Clear()
{
    // Emptied before the children are destroyed, so that no look-up can return a cube that is
    // going away.
    _cubes.clear();
    if (dropParticle)
        dropParticle->StopParticles();
    for (const auto& child : GetNode().Children())
        if (!child->IsDestroyed())
            child->Destroy();
}

void PlayerRoot::GameOver(const wire::Combo& combo)
{
    if (dropParticle)
        dropParticle->StopParticles();
    if (!_stageInfo)
        return;
    for (const wire::Point& cell : _stageInfo->LineCells(combo))
        if (CubePosition* cube = GetCubeAtPos(cell.x, cell.y))
            if (auto* win = cube->GetNode().GetComponent<CubeWinAnimation>())
                win->StartAnimation();
}

CubePosition* PlayerRoot::GetCubeAtPos(int x, int y) const
{
    for (CubePosition* cube : _cubes)
        if (cube->column == x && cube->y == y)
            return cube;
    return nullptr;
}

int PlayerRoot::HeightOf(float centreHeight)
{
    // Inverts centre = 2y + 1: a centre at 5 gives (5 - 1) * 0.5 = 2, and 4.9999 gives 1.99995,
    // which the added 0.001 lifts past 2 before the cast cuts off the fraction.
    return static_cast<int>((centreHeight - 1.0f) * 0.5f + 1e-3f);
}

} // namespace quadlo::view
