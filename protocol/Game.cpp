/*
 * Compares two match records, single fields first and then the moves one by one.
 */
#include "protocol/Game.h"

namespace quadlo::wire {

bool GameInfo::Diff(const GameInfo& other) const
{
    if (gameid != other.gameid || player_a.id != other.player_a.id || player_b.id != other.player_b.id ||
        gameover.over != other.gameover.over || moves.size() != other.moves.size() || moveCount != other.moveCount)
        return true;
    // The sizes were found equal above, so i is in range for both lists.
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (moves[i].c != other.moves[i].c || moves[i].p != other.moves[i].p)
            return true;
    return false;
}

} // namespace quadlo::wire
