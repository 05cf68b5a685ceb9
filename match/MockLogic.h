#pragma once

#include "match/ILogic.h"

namespace quadlo::match {

// Rules that never decide anything, for development scenes: every cube lands at height 0,
// the computer plays column 0 and the match is never over.
class MockLogic : public ILogic {
public:
    int GetNextHeightInColumn(int column) override;
    int GetRandomMove() override;
    GameOverInfo IsGameOver() override;
};

} // namespace quadlo::match
