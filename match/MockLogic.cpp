/*
 * Every call answers with a fixed value and ignores the board.
 */
#include "match/MockLogic.h"

namespace quadlo::match {

int MockLogic::GetNextHeightInColumn(int)
{
    return 0;
}

int MockLogic::GetRandomMove()
{
    return 0;
}

GameOverInfo MockLogic::IsGameOver()
{
    return {};
}

} // namespace quadlo::match
