#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "match/IBoardView.h"
#include "match/Models.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quadlo::match {
class RandomController;
}

namespace quadlo::view {

class CubePosition;
class IHapticEffects;
class ISoundEffects;
class PlayerRoot;

// The cubes on the field: shows each move as a cube of its player at its cell, clears the
// board, lights the winning line, and hands the cubes an author placed in advance to the
// match as its level preset. One per match scene. Main thread only.
class FieldCubes : public engine::ClonableComponent<FieldCubes>, public match::IBoardView, public match::ILevelPreset {
public:
    // The quarter turns a cube may stand in; which one is drawn from the match's sequence.
    static constexpr std::array<std::int16_t, 4> RandomAngles{0, 90, 180, 270};

    void Init(const match::model::StageInfo& stageInfo, match::RandomController& controllerRandom,
              ISoundEffects& soundEffects, IHapticEffects& hapticEffects);

    // One draw of the match's sequence per cube, animated or not, so every device replaying
    // the same moves from the same seed turns each cube alike. With `animate` the drop sound
    // and the impact pulse play; otherwise the cube appears silently.
    void AddMove(const core::MoveAdded& move, bool animate) override;
    void Clear() override;
    // A player other than 0 or 1 lights nothing.
    void ShowGameOverCombo(int playerIdx, const wire::Combo& combo) override;

    // Every cube in its player's current skin (after the skins changed).
    void ShowSkins();

    // The pre-placed cubes column by column, bottom to top, up to the first gap of a column.
    std::vector<core::Move> FetchLevelPreset() override;

    // Nested records of the level preset.
    struct Cell {
        const CubePosition* cube = nullptr;
        int player = 0;
    };
    struct Column {
        std::vector<Cell> cubes;
    };

    std::array<PlayerRoot*, 2> players{nullptr, nullptr}; // player A, player B

private:
    const match::model::StageInfo* _stageInfo = nullptr;
    match::RandomController* _controllerRandom = nullptr;
    ISoundEffects* _soundEffects = nullptr;
    IHapticEffects* _hapticEffects = nullptr;
};

} // namespace quadlo::view
