#pragma once
// The heuristic search of the computer player: negamax with alpha-beta over bit sets, a hash
// table of earlier results, threat-first move ordering and an evaluation of open threats with
// their row parity and of cell worth. Used by Ai.cpp only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "rules/GameOver.h"
#include "rules/Position.h"
#include "rules/Solver.h"

namespace quadlo::rules::search {

struct Timeout {};

template <class G>
G MakeGeometry(const Shape& shape)
{
    if constexpr (std::is_constructible_v<G, const Shape&>) {
        return G(shape);
    } else {
        return G{};
    }
}

// Scores of the heuristic search: a proven result is Proven plus the exact score, so a faster
// win (a slower loss) always ranks higher; evaluations stay far inside.
constexpr int Proven = 1'000'000;
constexpr int Infinity = 2'000'000;
constexpr int MaxDepth = 64;

struct Entry {
    std::uint64_t key = 0;
    std::int32_t value = 0;
    std::int8_t depth = -1;
    std::uint8_t bound = 0; // 1 exact, 2 lower, 3 upper
    std::int8_t move = -1;
};

class HashTable {
public:
    explicit HashTable(int log2) : _entries(std::size_t{1} << log2), _mask((std::size_t{1} << log2) - 1) {}
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(&_entries[key & _mask]); }
    Entry* Find(std::uint64_t key)
    {
        Entry& e = _entries[key & _mask];
        return e.key == key ? &e : nullptr;
    }
    void Store(std::uint64_t key, int value, int depth, int bound, int move)
    {
        Entry& e = _entries[key & _mask];
        if (e.key == key && e.depth > depth && bound != 1)
            return; // keep the deeper result
        e = {key, value, static_cast<std::int8_t>(depth), static_cast<std::uint8_t>(bound),
             static_cast<std::int8_t>(move)};
    }

private:
    std::vector<Entry> _entries;
    std::size_t _mask;
};

template <class B, class G = Geometry<B>>
class Searcher {
public:
    // `generation` keeps the entries of other searches out of this one (0: share them).
    Searcher(const Shape& shape, HashTable& table, Clock::time_point deadline, std::uint64_t generation)
        : _g(MakeGeometry<G>(shape)), _cells(shape.Cells()), _table(table), _deadline(deadline),
          _salt((static_cast<std::uint64_t>(shape.columns * 64 + shape.height * 2 + shape.ring) + (generation << 12)) *
                0xD6E8FEB86659FD93ull)
    {
        // weight of a cell: how many lines of four could pass through it
        std::array<int, 4 * MaxColumns*(MaxHeight + 1)> weight{};
        for (int x = 0; x < _g.columns; ++x) {
            for (int y = 0; y < _g.height; ++y) {
                for (int d = 0; d < 4; ++d) {
                    static constexpr int dx[4] = {0, 1, 1, 1};
                    static constexpr int dy[4] = {1, 0, 1, -1};
                    if (d && !_g.lateral)
                        continue;
                    bool fits = true;
                    for (int i = 1; i < WinLength && fits; ++i) {
                        const int cx = x + dx[d] * i, cy = y + dy[d] * i;
                        fits = cy >= 0 && cy < _g.height && (shape.ring || cx < _g.columns);
                    }
                    if (!fits)
                        continue;
                    for (int i = 0; i < WinLength; ++i) {
                        const int cx = (x + dx[d] * i) % _g.columns, cy = y + dy[d] * i;
                        ++weight[cx * _g.stride + cy];
                    }
                }
            }
        }
        for (int i = 0; i < _g.length; ++i) {
            _cellWeight[i] = weight[i];
            for (int bit = 0; bit < WeightBits; ++bit) {
                if (weight[i] & (1 << bit))
                    Set(_weightLayer[bit], i);
            }
        }
        B even{};
        for (int x = 0; x < _g.columns; ++x) {
            for (int y = 0; y < _g.height; y += 2)
                Set(even, x * _g.stride + y);
        }
        _evenRows = even;
    }

    std::uint64_t nodes = 0;

    // Values of the root moves searched `depth` moves deep; a move's value is exact when it is
    // between the others' (full window for every root move when `all`, else alpha-beta at the root).
    // Fills `values` move by move, so that what was searched survives a Timeout.
    void Root(const Position<B>& p, int depth, const std::vector<int>& columns, bool all,
              std::vector<std::pair<int, int>>& values)
    {
        values.clear();
        int alpha = -Infinity;
        for (const int x : columns) {
            const B move = p.Possible(_g) & _g.column[x];
            int value;
            if (Any(p.OwnWins(_g) & move)) {
                value = Proven + (_cells + 1 - p.moves) / 2;
            } else {
                Position<B> child = p;
                child.Play(move);
                value = -Search(child, depth - 1, -Infinity, all ? Infinity : -alpha, p.OpponentWins(_g) & ~move);
            }
            values.emplace_back(x, value);
            alpha = std::max(alpha, value);
        }
    }

    // ownThreats and otherThreats: the free cells that complete a line for either side.
    int Evaluate(const Position<B>& p, const B& ownThreats, const B& otherThreats) const
    {
        const B own = p.current, other = p.Opponent();
        // With an even number of free cells the mover fills the odd rows when the field runs full.
        const B ownRows = ((_cells - p.moves) % 2 == 0) ? _evenRows : (_g.board ^ _evenRows);
        const B otherRows = _g.board ^ ownRows;
        int value = 16 * (Count(ownThreats & ownRows) - Count(otherThreats & otherRows));
        value += 6 * (Count(ownThreats & otherRows) - Count(otherThreats & ownRows));
        // two threats one above the other in a column win there
        value += 24 * (Count(ownThreats & Shl(ownThreats, 1)) - Count(otherThreats & Shl(otherThreats, 1)));
        for (int bit = 0; bit < WeightBits; ++bit) {
            value += (1 << bit) * (Count(own & _weightLayer[bit]) - Count(other & _weightLayer[bit]));
        }
        return value;
    }

private:
    static constexpr int WeightBits = 5;
    G _g;
    int _cells;
    HashTable& _table;
    Clock::time_point _deadline;
    std::uint64_t _salt;
    std::array<B, WeightBits> _weightLayer{};
    std::array<int, MaxColumns*(MaxHeight + 1)> _cellWeight{};
    std::array<int, MaxColumns*(MaxHeight + 1)> _history{};
    B _evenRows{};

    // ownWins: p.OwnWins(), handed down by the parent (its opponent's spots) to save the work.
    int Search(const Position<B>& p, int depth, int alpha, int beta, const B& ownWins)
    {
        if ((++nodes & 0x3FF) == 0 && Clock::now() > _deadline)
            throw Timeout{};
        const B possible = p.Possible(_g);
        if (Any(ownWins & possible))
            return Proven + (_cells + 1 - p.moves) / 2;
        const B otherWins = p.OpponentWins(_g);
        const B next = p.NonLosing(possible, otherWins);
        if (!Any(next))
            return -(Proven + (_cells - p.moves) / 2);
        if (p.moves >= _cells - 2)
            return 0;
        alpha = std::max(alpha, -(Proven + (_cells - 2 - p.moves) / 2));
        beta = std::min(beta, Proven + (_cells - 1 - p.moves) / 2);
        if (alpha >= beta)
            return alpha;
        if (depth <= 0)
            return Evaluate(p, ownWins, otherWins);

        const std::uint64_t key = Hash(p.current, p.mask) ^ _salt;
        int hint = -1;
        if (const Entry* e = _table.Find(key)) {
            hint = e->move;
            if (e->depth >= depth) {
                if (e->bound == 1)
                    return e->value;
                if (e->bound == 2 && e->value >= beta)
                    return e->value;
                if (e->bound == 3 && e->value <= alpha)
                    return e->value;
            }
        }

        // columns only: an array of bit sets would be cleared on every visit
        int scores[MaxColumns];
        int xs[MaxColumns];
        int count = 0;
        for (int i = 0; i < _g.columns; ++i) {
            const int x = _g.order[i];
            const B move = next & _g.column[x];
            if (!Any(move))
                continue;
            // new threats are worth counting where the subtree is large; then moves that refuted
            // other positions of this search, then the cell's own worth
            const int cell = x * _g.stride + Count(p.mask & _g.column[x]);
            const int score = x == hint ? 1 << 30
                                        : (depth >= 3 ? p.ThreatsAfter(_g, move) << 24 : 0) +
                    std::min(_history[cell], (1 << 23) - 64) + _cellWeight[cell];
            if (depth >= 3)
                _table.Prefetch(Hash(p.Opponent(), p.mask | move) ^ _salt);
            int j = count++;
            for (; j > 0 && scores[j - 1] < score; --j) {
                scores[j] = scores[j - 1];
                xs[j] = xs[j - 1];
            }
            scores[j] = score;
            xs[j] = x;
        }

        const int original = alpha;
        int best = -Infinity, bestX = -1;
        for (int i = 0; i < count; ++i) {
            const B move = next & _g.column[xs[i]];
            Position<B> child = p;
            child.Play(move);
            const B childWins = otherWins & ~move;
            int value;
            if (i == 0) {
                value = -Search(child, depth - 1, -beta, -alpha, childWins);
            } else {
                // the first move is expected best: the others only have to be shown no better
                value = -Search(child, depth - 1, -alpha - 1, -alpha, childWins);
                if (value > alpha && value < beta)
                    value = -Search(child, depth - 1, -beta, -alpha, childWins);
            }
            if (value > best) {
                best = value;
                bestX = xs[i];
            }
            alpha = std::max(alpha, value);
            if (alpha >= beta) {
                _history[xs[i] * _g.stride + Count(p.mask & _g.column[xs[i]])] += depth * depth;
                break;
            }
        }
        const int bound = best <= original ? 3 : (best >= beta ? 2 : 1);
        _table.Store(key, best, depth, bound, bestX);
        return best;
    }
};

} // namespace quadlo::rules::search
