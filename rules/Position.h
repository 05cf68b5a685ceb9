#pragma once
// A position as the searches see it: the mover's cubes and all cubes, over one bit set type.
// G is the shape's Geometry (or a fixed one with the same members).

#include "rules/Board.h"
#include "rules/Geometry.h"

namespace quadlo::rules {

template <class B>
struct Position {
    B current{}; // cubes of the player to move
    B mask{}; // every cube
    int moves = 0;

    static Position From(const Board& board, int player)
    {
        Position p;
        B own{}, other{};
        if constexpr (std::is_same_v<B, std::uint64_t>) {
            own = board.Cubes(player)[0];
            other = board.Cubes(1 - player)[0];
        } else {
            for (std::size_t i = 0; i < own.w.size() && i < board.Cubes(player).size(); ++i) {
                own.w[i] = board.Cubes(player)[i];
                other.w[i] = board.Cubes(1 - player)[i];
            }
        }
        p.current = own;
        p.mask = own | other;
        p.moves = board.CubeCount();
        return p;
    }

    B Opponent() const { return current ^ mask; }
    template <class G>
    B Free(const G& g) const
    {
        return g.board ^ mask;
    }
    // The cell each column's next cube would take.
    template <class G>
    B Possible(const G& g) const
    {
        return Add(mask, g.bottom) & g.board;
    }
    template <class G>
    B OwnWins(const G& g) const
    {
        return g.WinningSpots(current) & Free(g);
    }
    template <class G>
    B OpponentWins(const G& g) const
    {
        return g.WinningSpots(Opponent()) & Free(g);
    }
    template <class G>
    bool CanWinNext(const G& g) const
    {
        return Any(OwnWins(g) & Possible(g));
    }

    // Moves after which the opponent cannot win at once: empty when every move loses. Assumes the
    // mover cannot win at once.
    template <class G>
    B NonLosing(const G& g) const
    {
        return NonLosing(Possible(g), OpponentWins(g));
    }
    B NonLosing(B possible, const B& threats) const
    {
        const B forced = possible & threats;
        if (Any(forced)) {
            if (Count(forced) > 1)
                return B{};
            possible = forced;
        }
        return possible & ~Shr(threats, 1);
    }

    // How many free winning cells the mover would have after playing `move`.
    template <class G>
    int ThreatsAfter(const G& g, const B& move) const
    {
        return Count(g.WinningSpots(current | move) & (g.board ^ (mask | move)));
    }

    void Play(const B& move)
    {
        current ^= mask;
        mask |= move;
        ++moves;
    }
};

} // namespace quadlo::rules
