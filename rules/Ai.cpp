/*
 * Picks a move for one side, trying cheap answers before costly ones. Random play, an immediate
 * win, a forced block and a sole safe move return at once. Otherwise full strength may first try
 * an exact solve of a small position, and failing that a search deepens step by step until its
 * depth limit, a proof or the time budget ends it. The entry point selects the board width, and
 * the tables used by solver and search persist per thread between calls.
 */
#include "rules/Ai.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "rules/GameOver.h"
#include "rules/Search.h"
#include "rules/Solver.h"

namespace quadlo::rules {

namespace {

using namespace search;

// Each thread keeps its tables: the server asks from several threads at once.
struct Tables {
    HashTable hash{19};
    Solver solver{22};
    // Counts this thread's searches below full strength, which use 1, 2, 3 and so on; 0 is left to
    // full strength.
    std::uint64_t generation = 0;
};

// Built on first use, so a thread that has only needed instant answers allocates no tables.
Tables& ThreadTables()
{
    thread_local std::unique_ptr<Tables> tables;
    if (!tables)
        tables = std::make_unique<Tables>();
    return *tables;
}

// SplitMix64: the state advances by a fixed step and is scrambled on output, so equal seeds repeat
// the same draws.
class Random {
public:
    explicit Random(std::uint64_t seed) : _s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t _s;
};

// The list must not be empty, as its size is the divisor in Below.
int RandomOf(const std::vector<int>& columns, Random& random)
{
    return columns[random.Below(static_cast<int>(columns.size()))];
}

template <class B, class G = Geometry<B>>
AiChoice Choose(const Board& board, int player, const AiOptions& options)
{
    const auto start = Clock::now();
    const auto deadline = start + options.budget;
    const Shape& shape = board.GetShape();
    const G g = MakeGeometry<G>(shape);
    const Position<B> p = Position<B>::From(board, player);
    Random random(options.seed);
    AiChoice choice;
    const std::vector<int> legal = board.LegalColumns();
    if (legal.empty())
        return choice;
    choice.column = legal.front();
    if (options.strength <= 0 || legal.size() == 1) {
        choice.column = options.strength <= 0 ? RandomOf(legal, random) : legal.front();
        return choice;
    }

    // Lists the columns in the sequence of g.order, which therefore decides which one front()
    // takes below.
    auto columnsOf = [&](const B& set) {
        std::vector<int> columns;
        for (int i = 0; i < g.columns; ++i) {
            if (Any(set & g.column[g.order[i]]))
                columns.push_back(g.order[i]);
        }
        return columns;
    };
    const B wins = p.OwnWins(g) & p.Possible(g);
    if (Any(wins)) {
        choice.column = columnsOf(wins).front();
        choice.exact = true;
        // Half the cells left, rounded up, so an earlier win scores higher: 42 cells after 10
        // moves give 16.
        choice.score = (shape.Cells() + 1 - p.moves) / 2;
        choice.depth = 1;
        return choice;
    }
    const B safe = p.NonLosing(g);
    if (!Any(safe)) {
        // lost whatever happens: at least block one of the threats
        const std::vector<int> blocks = columnsOf(p.OpponentWins(g) & p.Possible(g));
        choice.column = blocks.empty() ? legal.front() : blocks.front();
        choice.exact = true;
        // The later the loss, the closer to 0: 32 cells left give -16, 10 left give -5.
        choice.score = -(shape.Cells() - p.moves) / 2;
        choice.depth = 2;
        return choice;
    }
    const std::vector<int> candidates = columnsOf(safe);
    if (candidates.size() == 1 || options.strength == 1) {
        choice.column = options.strength == 1 ? RandomOf(candidates, random) : candidates.front();
        choice.depth = 2;
        return choice;
    }

    Tables& tables = ThreadTables();
    const bool full = options.strength >= MaxStrength;
    if constexpr (std::is_same_v<B, std::uint64_t>) {
        // small enough to solve: spend part of the budget on the proof
        if (full && shape.Cells() - p.moves <= 30 && !HasLine(board, PlayerA) && !HasLine(board, PlayerB)) {
            const std::uint64_t before = tables.solver.Nodes();
            // Of a 1000 ms budget the proof may use 600. Without a result the search below gets
            // the rest, since its deadline counts from the same start.
            const auto best = tables.solver.SolveBest(board, player, start + options.budget * 6 / 10);
            choice.nodes = tables.solver.Nodes() - before;
            if (best && !best->columns.empty()) {
                // Seed 0 takes the first of the best columns; another seed draws among them.
                choice.column = options.seed ? RandomOf(best->columns, random) : best->columns.front();
                choice.exact = true;
                choice.score = best->score;
                choice.depth = shape.Cells() - p.moves;
                return choice;
            }
        }
    }

    // Below full strength a move depends only on the position and the seed, not on what this
    // thread searched before; full strength keeps what earlier moves of the game found.
    Searcher<B, G> searcher(shape, tables.hash, deadline, full ? 0 : ++tables.generation);
    // Strength 2 searches to depth 2 and strength 3 to depth 4; full strength is bounded by
    // MaxDepth and the empty cells.
    const int maxDepth = full ? std::min(MaxDepth, shape.Cells() - p.moves) : 2 * (options.strength - 1);
    std::vector<int> order = candidates;
    // The fallback if time runs out before depth 1 yields anything.
    choice.column = candidates.front();
    std::vector<std::pair<int, int>> values;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        try {
            searcher.Root(p, depth, order, !full, values);
        } catch (const Timeout&) {
            // the previous best is searched first; a move found better after it is better deeper too
            if (full && !values.empty()) {
                const auto best = std::max_element(values.begin(), values.end(),
                                                   [](const auto& a, const auto& b) { return a.second < b.second; });
                if (best->second > values.front().second || best == values.begin())
                    choice.column = best->first;
            }
            break;
        }
        // The next depth starts with the best move found so far; the stable sort keeps equal moves
        // in their previous order.
        std::stable_sort(values.begin(), values.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (std::size_t i = 0; i < values.size(); ++i)
            order[i] = values[i].first;
        const int bestValue = values.front().second;
        choice.depth = depth;
        choice.score = bestValue;
        // A depth that covers every empty cell is also exact, such as depth 4 with 38 of 42 cells
        // filled.
        choice.exact = bestValue >= Proven || bestValue <= -Proven || depth >= shape.Cells() - p.moves;
        if (full) {
            choice.column = values.front().first;
        } else {
            // weaker levels pick among moves close to the best; never a proven loss if avoidable
            const int slack = (MaxStrength - 1 - options.strength) * 6;
            // At strength MaxStrength - 1 the slack is 0 and only ties with the best qualify; each
            // level lower adds 6. The best move itself passes both tests, so this list is not
            // empty when drawn from.
            std::vector<int> near;
            for (const auto& [x, value] : values) {
                if (value >= bestValue - slack && (value > -Proven || bestValue <= -Proven))
                    near.push_back(x);
            }
            choice.column = RandomOf(near, random);
        }
        // Weaker levels carry on after a proof and draw again at each depth.
        if (choice.exact && full)
            break;
    }
    choice.nodes += searcher.nodes;
    return choice;
}

} // namespace

AiChoice ChooseMove(const Board& board, int player, const AiOptions& options)
{
    if (player != PlayerA && player != PlayerB)
        throw std::invalid_argument("the player is not 0 or 1");
    // Only asks how many bits the shape needs. The tests below run from narrow to wide, so the
    // first that fits is the smallest; the plain 7x6 board goes ahead of them to its fixed
    // geometry.
    const int bits = Geometry<Wide<5>>::Needed(board.GetShape());
    if (board.GetShape() == Shape{7, 6, false})
        return Choose<std::uint64_t, FixedGeometry<7, 6>>(board, player, options);
    if (bits <= 64)
        return Choose<std::uint64_t>(board, player, options);
    if (bits <= 128)
        return Choose<Wide<2>>(board, player, options);
    if (bits <= 192)
        return Choose<Wide<3>>(board, player, options);
    if (bits <= 256)
        return Choose<Wide<4>>(board, player, options);
    return Choose<Wide<5>>(board, player, options);
}

} // namespace quadlo::rules
