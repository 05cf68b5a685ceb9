#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "match/Models.h"

namespace quadlo::view {

class CubeType;

// The small camera of a player panel that shows one player's cube skin: the device's player
// (Local) or the opponent (Other). Shows nothing until the match starts. Main thread only.
class CubeCam : public engine::ClonableComponent<CubeCam> {
public:
    void Init(core::SignalBus& bus, const match::model::GameCubes& gameCubes, const match::model::GameTurn& gameTurn);
    void OnDestroy() override;

    // The player, 0 for A or 1 for B, of a side as the turn tells it.
    static int PlayerOf(match::model::PlayerSide side, const match::model::GameTurn& turn);

    match::model::PlayerSide ThisPlayerSide = match::model::PlayerSide::Local;
    CubeType* cube = nullptr;

private:
    void OnGameStart();

    core::SignalBus* _bus = nullptr;
    const match::model::GameCubes* _gameCubes = nullptr;
    const match::model::GameTurn* _gameTurn = nullptr;
};

} // namespace quadlo::view
