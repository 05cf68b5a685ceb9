/*
 * Turns moves into placed cubes and, in the other direction, pre-placed cubes back into moves.
 * AddMove works out a cube's position and rotation from the stage's column data and a random draw,
 * then passes them to the player's root, which also serves the clearing, skin and game-over calls.
 * Until Init has run, AddMove places nothing and FetchLevelPreset returns an empty list.
 */
#include "view/FieldCubes.h"

#include "match/RandomController.h"
#include "view/CubePosition.h"
#include "view/IHapticEffects.h"
#include "view/ISoundEffects.h"
#include "view/PlayerRoot.h"

#include <glm/gtc/quaternion.hpp>

#include <map>

namespace quadlo::view {

void FieldCubes::Init(const match::model::StageInfo& stageInfo, match::RandomController& controllerRandom,
                      ISoundEffects& soundEffects, IHapticEffects& hapticEffects)
{
    _stageInfo = &stageInfo;
    _controllerRandom = &controllerRandom;
    _soundEffects = &soundEffects;
    _hapticEffects = &hapticEffects;
}

void FieldCubes::AddMove(const core::MoveAdded& move, bool animate)
{
    const int player = move.move.player;
    const int column = move.move.column;
    if (player < 0 || player > 1 || !players[static_cast<std::size_t>(player)] || !_stageInfo)
        return;
    if (column < 0 || column >= static_cast<int>(_stageInfo->Positions.size()) ||
        column >= static_cast<int>(_stageInfo->Rotations.size()))
        return;
    const glm::vec3 base = _stageInfo->Positions[static_cast<std::size_t>(column)];
    const glm::quat plate = _stageInfo->Rotations[static_cast<std::size_t>(column)];
    // Drawn only once the checks have passed, so a rejected move uses up no number of the shared
    // sequence.
    const int k = _controllerRandom->Range(0, static_cast<int>(RandomAngles.size()));
    const float yaw = glm::radians(static_cast<float>(RandomAngles[static_cast<std::size_t>(k)]));
    // The yaw applies first, about the cube's own vertical axis, and the column's rotation then
    // turns the result.
    const glm::quat rotation = plate * glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    // Rows are 2 units high and the cube sits at a row's middle: y 0 gives 1, y 3 gives 7. The
    // height in base is not used.
    const glm::vec3 position(base.x, 2.0f * static_cast<float>(move.y) + 1.0f, base.z);
    players[static_cast<std::size_t>(player)]->Add(position, rotation, move);
    if (animate) {
        _soundEffects->PlayDropSound();
        _hapticEffects->Impact();
    }
}

void FieldCubes::Clear()
{
    for (PlayerRoot* root : players)
        if (root)
            root->Clear();
}

void FieldCubes::ShowSkins()
{
    for (PlayerRoot* root : players)
        if (root)
            root->ShowSkins();
}

void FieldCubes::ShowGameOverCombo(int playerIdx, const wire::Combo& combo)
{
    if (playerIdx < 0 || playerIdx > 1 || !players[static_cast<std::size_t>(playerIdx)])
        return;
    players[static_cast<std::size_t>(playerIdx)]->GameOver(combo);
}

std::vector<core::Move> FieldCubes::FetchLevelPreset()
{
    const int columns = _stageInfo ? _stageInfo->Columns : 0;
    const int height = _stageInfo ? _stageInfo->Height : 0;
    std::map<int, Column> board;
    for (int c = 0; c < columns; ++c)
        board[c].cubes.resize(static_cast<std::size_t>(height));

    std::size_t total = 0;
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        if (!players[static_cast<std::size_t>(i)])
            continue;
        for (const CubePosition* cube : players[static_cast<std::size_t>(i)]->Cubes()) {
            auto column = board.find(cube->column);
            if (column == board.end() || cube->y < 0 || cube->y >= height)
                continue; // outside the field: the rules could not place it either
            // If two cubes claim one cell the later one wins; total counts both, so it is an upper
            // bound for the reserve.
            column->second.cubes[static_cast<std::size_t>(cube->y)] = Cell{cube, i};
            ++total;
        }
    }

    std::vector<core::Move> preset;
    preset.reserve(total);
    for (const auto& [index, column] : board)
        for (const Cell& cell : column.cubes) {
            // A preset move names only player and column, so rows follow from the order. A cube
            // above a gap would take the empty cell's place, so the column ends here.
            if (!cell.cube)
                break;
            preset.push_back({cell.player, index});
        }
    return preset;
}

} // namespace quadlo::view
