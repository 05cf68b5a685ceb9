#pragma once

#include "protocol/Game.h"

namespace quadlo::match {

using GameOverInfo = wire::GameOverInfo;

// The game rules for the match controllers, judged on the current Moves and StageInfo.
class ILogic {
public:
    virtual ~ILogic() = default;

    // The height a cube dropped into `column` would rest at; negative when it cannot land there.
    virtual int GetNextHeightInColumn(int column) = 0;
    // A column for player B chosen by the computer player.
    virtual int GetRandomMove() = 0;
    virtual GameOverInfo IsGameOver() = 0;
};

} // namespace quadlo::match
