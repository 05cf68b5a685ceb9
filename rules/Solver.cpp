/*
 * Computes exact scores by searching to the end of the game. A score is seen from the side to
 * move: positive for a win, 0 for a draw, and further from 0 the sooner the game is decided.
 * Solver checks the board, Impl::For supplies an engine for its shape, and the engine narrows the
 * score with Negamax calls that leave bounds in a Table. Engine and table survive between calls on
 * the same shape, so later questions profit from earlier ones. Negamax needs a mover who cannot
 * win at once, so its callers settle such wins first.
 */
#include "rules/Solver.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "rules/GameOver.h"
#include "rules/Position.h"

namespace quadlo::rules {

namespace {

using Bits64 = std::uint64_t;
using Pos = Position<Bits64>;
using Geo = Geometry<Bits64>;

// Thrown deep inside Negamax and caught in Solve and Test. The unwinding skips the Put calls of
// unfinished positions, so the table holds only completed results and stays usable after a
// timeout.
struct Timeout {};

// Trial division is enough here: sizes stay below 2^30, so the loop ends before d reaches 32768.
bool IsPrime(std::uint64_t n)
{
    if (n < 2)
        return false;
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// Bounds of exact scores by position key. The table size is prime, so a key is known from its
// slot and its low 32 bits whenever keys are shorter than 32 + log2(size) bits; longer layouts
// keep whole keys. Key and value share an entry so a probe touches one cache line.
template <class KeyT>
class Table {
public:
    explicit Table(int log2)
    {
        // Takes the largest prime below 2^log2; for log2 = 10 it steps from 1023 down to 1021.
        std::uint64_t size = (std::uint64_t{1} << log2) - 1;
        while (!IsPrime(size))
            --size;
        _size = size;
        _inverse = ~std::uint64_t{0} / size;
        // Rounded up because aligned_alloc wants a size that is a multiple of the alignment. 1021
        // entries of 5 bytes, for example, take one whole unit of 2 MiB.
        const std::size_t bytes = (size * sizeof(Entry) + HugePage - 1) / HugePage * HugePage;
        _entries.reset(static_cast<Entry*>(std::aligned_alloc(HugePage, bytes)));
        if (!_entries)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(_entries.get(), bytes, MADV_HUGEPAGE); // far fewer TLB misses on random probes
#endif
        Clear();
    }
    void Clear()
    {
        // A value of 0 marks an empty entry. Negamax stores values from 1 up, so an empty entry
        // that happens to match a key of 0 still reads as a miss.
        std::memset(static_cast<void*>(_entries.get()), 0, _size * sizeof(Entry));
    }
    void Prefetch(std::uint64_t key) const
    {
        __builtin_prefetch(&_entries[Slot(key)]);
    }
    std::uint8_t Get(std::uint64_t key) const
    {
        const Entry& e = _entries[Slot(key)];
        // The prime size shares no factor with 2^32, so slot and low 32 bits together fix a key
        // below size * 2^32. Within that limit a match cannot come from another position.
        return e.key == static_cast<KeyT>(key) ? e.value : 0;
    }
    void Put(std::uint64_t key, std::uint8_t value)
    {
        // Replaces whatever was there. Losing an older bound costs search time but does not change
        // a result.
        Entry& e = _entries[Slot(key)];
        e.key = static_cast<KeyT>(key);
        e.value = value;
    }

private:
    static constexpr std::size_t HugePage = 2 << 20;
#pragma pack(push, 1)
    // Packing drops the padding: 5 bytes instead of 8 with a 32-bit key, 9 instead of 16 with a
    // 64-bit one.
    struct Entry {
        KeyT key;
        std::uint8_t value;
    };
#pragma pack(pop)
    // Memory from aligned_alloc has to go back through free, not delete[].
    struct Free {
        void operator()(Entry* p) const { std::free(p); }
    };

    // key mod size by multiplying with a precomputed inverse (a division costs tens of cycles)
    std::size_t Slot(std::uint64_t key) const
    {
        // The inverse is rounded down, so q is the true quotient or one less, never more. The
        // subtraction therefore cannot wrap, and the loop below runs at most once.
        const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(key) * _inverse) >> 64);
        std::uint64_t r = key - q * _size;
        while (r >= _size)
            r -= _size;
        return r;
    }

    std::uint64_t _size = 0;
    std::uint64_t _inverse = 0;
    std::unique_ptr<Entry[], Free> _entries;
};

// Hides the key width and geometry type, so that Impl can hold any SearchEngine through one
// pointer. An empty optional means the deadline passed.
struct Engine {
    virtual ~Engine() = default;
    virtual std::optional<int> Solve(const Pos& p, Clock::time_point deadline) = 0;
    virtual std::optional<int> Test(const Pos& p, int value, Clock::time_point deadline) = 0;
    virtual void Clear() = 0;
    std::uint64_t nodes = 0;
};

template <class KeyT, class G>
class SearchEngine final : public Engine {
public:
    // For 42 cells _min is -22 and _range is 45. An upper bound s is stored as s - _min + 1 and a
    // lower bound as _range more, so a score of 3 becomes 26 or 71. _range is computed from _min,
    // so the members must stay declared in this order.
    SearchEngine(const Shape& shape, int log2)
        : _g(Make(shape)), _cells(shape.Cells()), _min(-_cells / 2 - 1), _range((_cells + 1) / 2 + 1 - _min + 1),
          _table(log2)
    {}

    std::optional<int> Solve(const Pos& p, Clock::time_point deadline) override
    {
        _deadline = deadline;
        try {
            // Settled here because Negamax assumes the mover has no winning cube to play.
            if (p.CanWinNext(_g))
                return (_cells + 1 - p.moves) / 2;
            int min = -(_cells - p.moves) / 2;
            int max = (_cells + 1 - p.moves) / 2;
            // null-window probes that halve the score interval, leaning towards the draw
            while (min < max) {
                // The adjustment moves the midpoint to half of one bound: between -21 and 21 the
                // midpoint 0 becomes -10, and between -9 and 21 the midpoint 6 becomes 10.
                int med = min + (max - min) / 2;
                if (med <= 0 && min / 2 < med) {
                    med = min / 2;
                } else if (med >= 0 && max / 2 > med) {
                    med = max / 2;
                }
                // With a window one point wide the result is a bound: at most `med` it caps the
                // score, above it raises the floor. Either way the interval shrinks, so the loop
                // ends.
                const int r = Negamax(p, med, med + 1);
                if (r <= med) {
                    max = r;
                } else {
                    min = r;
                }
            }
            return min;
        } catch (const Timeout&) {
            return std::nullopt;
        }
    }

    // Whether the score of `p` is at most `value` (assumes the mover cannot win at once).
    std::optional<int> Test(const Pos& p, int value, Clock::time_point deadline) override
    {
        _deadline = deadline;
        try {
            // What comes back is the bound itself, not a flag; the caller compares it with
            // `value`.
            return Negamax(p, value, value + 1);
        } catch (const Timeout&) {
            return std::nullopt;
        }
    }

    void Clear() override { _table.Clear(); }

private:
    // FixedGeometry has its shape in its type and no constructor taking a Shape.
    static G Make(const Shape& shape)
    {
        if constexpr (std::is_same_v<G, Geo>) {
            return G(shape);
        } else {
            return G{};
        }
    }

    G _g;
    int _cells;
    int _min; // below every score
    int _range; // count of stored score values
    Table<KeyT> _table;
    // Set by Solve and Test before each search, so an engine can serve only one search at a time.
    Clock::time_point _deadline;

    // Score of p within [alpha, beta]: exact inside, a bound outside. The mover cannot win at once.
    int Negamax(const Pos& p, int alpha, int beta)
    {
        // The clock is read once per 4096 nodes, so a search may overrun slightly and a short one
        // may finish after its deadline. A deadline of max() means none.
        if ((++nodes & 0xFFF) == 0 && _deadline != Clock::time_point::max() && Clock::now() > _deadline)
            throw Timeout{};
        // Empty when the opponent wins with its next cube whatever is played; with 42 cells and 10
        // cubes down that scores -16. On a full field it is empty too, and the formula gives 0, a
        // draw.
        const Bits64 next = p.NonLosing(_g);
        if (!next)
            return -(_cells - p.moves) / 2;
        // Neither the mover's cube nor the opponent's reply can win, and no cells remain after
        // those two.
        if (p.moves >= _cells - 2)
            return 0;

        // With 42 cells and 10 cubes down, the limits here and below are -15 and 15. Narrowing the
        // window to them can settle a position without a table probe.
        const int low = -(_cells - 2 - p.moves) / 2; // the opponent cannot win with its next cube
        if (alpha < low) {
            alpha = low;
            if (alpha >= beta)
                return alpha;
        }
        const int high = (_cells - 1 - p.moves) / 2; // nor can the mover with this one
        if (beta > high) {
            beta = high;
            if (alpha >= beta)
                return beta;
        }

        // Unique per position: a column with n cubes adds n ones plus the mover's bits, giving 0
        // when empty, 1 to 2 for one cube, 3 to 6 for two, so the ranges never meet. The sum also
        // stays within the column's spare top bit and does not carry into the next.
        const Bits64 key = p.current + p.mask;
        if (const std::uint8_t v = _table.Get(key)) {
            // Above _range lies a lower bound, otherwise an upper one. In the 42-cell example 71
            // decodes to 71 - 45 - 22 - 1 = 3.
            if (v > _range) {
                const int lower = v - _range + _min - 1;
                if (alpha < lower) {
                    alpha = lower;
                    if (alpha >= beta)
                        return alpha;
                }
            } else {
                const int upper = v + _min - 1;
                if (beta > upper) {
                    beta = upper;
                    if (alpha >= beta)
                        return beta;
                }
            }
        }

        // most new threats first, then from the centre out
        Bits64 moves[MaxColumns];
        int scores[MaxColumns];
        int count = 0;
        for (int i = 0; i < _g.columns; ++i) {
            const Bits64 move = next & _g.column[_g.order[i]];
            if (!move)
                continue;
            const int score = p.ThreatsAfter(_g, move);
            // the child's entry is fetched while its siblings are sorted and searched
            _table.Prefetch((p.current ^ p.mask) + (p.mask | move));
            int j = count++;
            // The strict comparison keeps equal scores in arrival order, which is from the centre
            // out.
            for (; j > 0 && scores[j - 1] < score; --j) {
                moves[j] = moves[j - 1];
                scores[j] = scores[j - 1];
            }
            moves[j] = move;
            scores[j] = score;
        }

        for (int i = 0; i < count; ++i) {
            Pos child = p;
            child.Play(moves[i]);
            // The child meets the precondition of this method because `moves` came from NonLosing:
            // after such a move the opponent has no immediate win.
            const int score = -Negamax(child, -beta, -alpha);
            if (score >= beta) {
                // The remaining moves were not tried and might score higher, so this is only a
                // lower bound.
                _table.Put(key, static_cast<std::uint8_t>(score - _min + 1 + _range));
                return score;
            }
            if (score > alpha)
                alpha = score;
        }
        // Every move was tried without reaching beta, so alpha is stored as an upper bound.
        _table.Put(key, static_cast<std::uint8_t>(alpha - _min + 1));
        return alpha;
    }
};

} // namespace

struct Solver::Impl {
    int log2;
    std::optional<Shape> shape;
    std::unique_ptr<Engine> engine;
    std::uint64_t nodesBefore = 0;

    // Keeps one engine, for the latest shape. Another shape discards its table, and since the new
    // engine is built before the old one goes, both tables exist for a moment. The returned
    // reference holds until the next change of shape.
    Engine& For(const Shape& s)
    {
        if (!shape || !(*shape == s)) {
            if (engine)
                nodesBefore += engine->nodes;
            // The prime size can lie below 2^log2 but not below half of it, hence the -1. The 7 by
            // 6 field has 49 bits, so it gets 32-bit keys from log2 = 18 on.
            const int length = s.columns * (s.height + 1);
            // the slot and the low 32 bits identify a key of up to 32 + log2 - 1 bits
            if (s == Shape{7, 6, false} && length <= 32 + log2 - 1) {
                engine = std::make_unique<SearchEngine<std::uint32_t, FixedGeometry<7, 6>>>(s, log2);
            } else if (length <= 32 + log2 - 1) {
                engine = std::make_unique<SearchEngine<std::uint32_t, Geo>>(s, log2);
            } else {
                engine = std::make_unique<SearchEngine<std::uint64_t, Geo>>(s, log2);
            }
            shape = s;
        }
        return *engine;
    }
};

Solver::Solver(int tableLog2) : _impl(std::make_unique<Impl>())
{
    // The table is allocated on first use, not here. At the upper limit of 30 it takes about 5 GiB
    // with 32-bit keys.
    _impl->log2 = std::clamp(tableLog2, 10, 30);
}
// Defined here because destroying the unique_ptr needs the complete Impl.
Solver::~Solver() = default;

namespace {

// Runs before an engine is created or changed. A finished game is refused because the search only
// looks for future wins and would score the position as if play went on.
void Check(const Board& board, int player)
{
    if (!Solver::Fits(board.GetShape()))
        throw std::invalid_argument("the field is too large to solve exactly");
    if (player != PlayerA && player != PlayerB)
        throw std::invalid_argument("the player is not 0 or 1");
    if (HasLine(board, PlayerA) || HasLine(board, PlayerB))
        throw std::invalid_argument("the game is already won");
}

} // namespace

std::optional<int> Solver::Solve(const Board& board, int player, Clock::time_point deadline)
{
    Check(board, player);
    return _impl->For(board.GetShape()).Solve(Pos::From(board, player), deadline);
}

std::optional<std::vector<std::optional<int>>> Solver::Analyze(const Board& board, int player,
                                                               Clock::time_point deadline)
{
    Check(board, player);
    Engine& engine = _impl->For(board.GetShape());
    const Geo g(board.GetShape());
    const Pos root = Pos::From(board, player);
    const int cells = board.GetShape().Cells();
    std::vector<std::optional<int>> scores(board.Columns());
    for (int x = 0; x < board.Columns(); ++x) {
        if (!board.CanPlay(x))
            continue;
        const Bits64 move = root.Possible(g) & g.column[x];
        // An immediate win is scored directly; the child would already contain a line, which the
        // engine does not look for.
        if (Any(root.OwnWins(g) & move)) {
            scores[x] = (cells + 1 - root.moves) / 2;
            continue;
        }
        Pos child = root;
        child.Play(move);
        // The child is scored for the opponent, hence the sign change below. A timeout drops the
        // scores gathered so far, but the table keeps the finished work for another attempt.
        const auto score = engine.Solve(child, deadline);
        if (!score)
            return std::nullopt;
        scores[x] = -*score;
    }
    return scores;
}

std::optional<Solver::Best> Solver::SolveBest(const Board& board, int player, Clock::time_point deadline)
{
    Check(board, player);
    Engine& engine = _impl->For(board.GetShape());
    const Geo g(board.GetShape());
    const Pos root = Pos::From(board, player);
    const int cells = board.GetShape().Cells();
    Best best;
    const Bits64 wins = root.OwnWins(g) & root.Possible(g);
    // NonLosing assumes there is no immediate win, so it is asked only when `wins` is empty.
    const Bits64 safe = wins ? 0 : root.NonLosing(g);
    if (wins) {
        best.score = (cells + 1 - root.moves) / 2;
    } else {
        const auto score = engine.Solve(root, deadline);
        if (!score)
            return std::nullopt;
        best.score = *score;
    }
    // Best columns come out centre first; for 7 columns the order is 3, 4, 2, 5, 1, 6, 0.
    for (int i = 0; i < g.columns; ++i) {
        const int x = g.order[i];
        const Bits64 move = root.Possible(g) & g.column[x];
        if (!move)
            continue;
        if (wins || !safe) {
            // a win at once, or every move loses at once: all such moves score alike
            if (!wins || (wins & move))
                best.columns.push_back(x);
            continue;
        }
        // Such a move loses to the next cube while a safe one lasts longer, so it cannot be among
        // the best. Testing it would also break Negamax's precondition.
        if (!(safe & move))
            continue;
        Pos child = root;
        child.Play(move);
        // One narrow test replaces a full Solve. If the best score is 3, a child at -3 or less
        // means this move reaches at least 3, and nothing can exceed the best.
        const auto r = engine.Test(child, -best.score, deadline);
        if (!r)
            return std::nullopt;
        if (*r <= -best.score)
            best.columns.push_back(x);
    }
    return best;
}

std::uint64_t Solver::Nodes() const
{
    // Adds the engines already replaced to the current one, so the count does not fall when the
    // shape changes.
    return _impl->nodesBefore + (_impl->engine ? _impl->engine->nodes : 0);
}

// Empties the table but keeps the engine, its memory and the node count; before the first search
// there is nothing to clear.
void Solver::Reset()
{
    if (_impl->engine)
        _impl->engine->Clear();
}

} // namespace quadlo::rules
