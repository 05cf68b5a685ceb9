#include "view/CubeCam.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "view/CubeType.h"

namespace quadlo::view {

void CubeCam::Init(core::SignalBus& bus, const match::model::GameCubes& gameCubes,
                   const match::model::GameTurn& gameTurn)
{
    _bus = &bus;
    _gameCubes = &gameCubes;
    _gameTurn = &gameTurn;
    GetNode().SetActive(false);
    _bus->Subscribe<core::GameStart>(this, &CubeCam::OnGameStart);
}

void CubeCam::OnDestroy()
{
    if (_bus)
        _bus->Unsubscribe<core::GameStart>(this, &CubeCam::OnGameStart);
}

int CubeCam::PlayerOf(match::model::PlayerSide side, const match::model::GameTurn& turn)
{
    // A's turns are the even ones: the device's player is A when "A's turn" and "my turn" agree.
    const int local = turn.IsTurnPlayerA() == turn.IsLocalPlayerTurn ? 0 : 1;
    return side == match::model::PlayerSide::Local ? local : 1 - local;
}

void CubeCam::OnGameStart()
{
    GetNode().SetActive(true);
    if (cube)
        cube->SetType(_gameCubes->Player[static_cast<std::size_t>(PlayerOf(ThisPlayerSide, *_gameTurn))]);
}

} // namespace quadlo::view
