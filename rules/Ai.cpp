#include "rules/Ai.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "rules/GameOver.h"
#include "rules/Position.h"
#include "rules/Solver.h"

namespace quadlo::rules {

namespace {

struct Timeout {};

template <class G>
G MakeGeometry(const Shape& shape) {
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
  std::uint8_t bound = 0;  // 1 exact, 2 lower, 3 upper
  std::int8_t move = -1;
};

class HashTable {
 public:
  explicit HashTable(int log2) : _entries(std::size_t{1} << log2), _mask((std::size_t{1} << log2) - 1) {}
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&_entries[key & _mask]); }
  Entry* Find(std::uint64_t key) {
    Entry& e = _entries[key & _mask];
    return e.key == key ? &e : nullptr;
  }
  void Store(std::uint64_t key, int value, int depth, int bound, int move) {
    Entry& e = _entries[key & _mask];
    if (e.key == key && e.depth > depth && bound != 1) return;  // keep the deeper result
    e = {key, value, static_cast<std::int8_t>(depth), static_cast<std::uint8_t>(bound), static_cast<std::int8_t>(move)};
  }

 private:
  std::vector<Entry> _entries;
  std::size_t _mask;
};

// Each thread keeps its tables: the server asks from several threads at once.
struct Tables {
  HashTable hash{19};
  Solver solver{22};
  std::uint64_t generation = 0;
};

Tables& ThreadTables() {
  thread_local std::unique_ptr<Tables> tables;
  if (!tables) tables = std::make_unique<Tables>();
  return *tables;
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : _s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next() {
    std::uint64_t z = (_s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t _s;
};

template <class B, class G = Geometry<B>>
class Searcher {
 public:
  // `generation` keeps the entries of other searches out of this one (0: share them).
  Searcher(const Shape& shape, HashTable& table, Clock::time_point deadline, std::uint64_t generation)
      : _g(MakeGeometry<G>(shape)), _cells(shape.Cells()), _table(table), _deadline(deadline),
        _salt((static_cast<std::uint64_t>(shape.columns * 64 + shape.height * 2 + shape.ring) + (generation << 12)) *
              0xD6E8FEB86659FD93ull) {
    // weight of a cell: how many lines of four could pass through it
    std::array<int, 4 * MaxColumns * (MaxHeight + 1)> weight{};
    for (int x = 0; x < _g.columns; ++x) {
      for (int y = 0; y < _g.height; ++y) {
        for (int d = 0; d < 4; ++d) {
          static constexpr int dx[4] = {0, 1, 1, 1};
          static constexpr int dy[4] = {1, 0, 1, -1};
          if (d && !_g.lateral) continue;
          bool fits = true;
          for (int i = 1; i < WinLength && fits; ++i) {
            const int cx = x + dx[d] * i, cy = y + dy[d] * i;
            fits = cy >= 0 && cy < _g.height && (shape.ring || cx < _g.columns);
          }
          if (!fits) continue;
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
        if (weight[i] & (1 << bit)) Set(_weightLayer[bit], i);
      }
    }
    B even{};
    for (int x = 0; x < _g.columns; ++x) {
      for (int y = 0; y < _g.height; y += 2) Set(even, x * _g.stride + y);
    }
    _evenRows = even;
  }

  std::uint64_t nodes = 0;

  // Values of the root moves searched `depth` moves deep; a move's value is exact when it is
  // between the others' (full window for every root move when `all`, else alpha-beta at the root).
  // Fills `values` move by move, so that what was searched survives a Timeout.
  void Root(const Position<B>& p, int depth, const std::vector<int>& columns, bool all,
            std::vector<std::pair<int, int>>& values) {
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
  int Evaluate(const Position<B>& p, const B& ownThreats, const B& otherThreats) const {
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
  std::array<int, MaxColumns * (MaxHeight + 1)> _cellWeight{};
  std::array<int, MaxColumns * (MaxHeight + 1)> _history{};
  B _evenRows{};

  // ownWins: p.OwnWins(), handed down by the parent (its opponent's spots) to save the work.
  int Search(const Position<B>& p, int depth, int alpha, int beta, const B& ownWins) {
    if ((++nodes & 0x3FF) == 0 && Clock::now() > _deadline) throw Timeout{};
    const B possible = p.Possible(_g);
    if (Any(ownWins & possible)) return Proven + (_cells + 1 - p.moves) / 2;
    const B otherWins = p.OpponentWins(_g);
    const B next = p.NonLosing(possible, otherWins);
    if (!Any(next)) return -(Proven + (_cells - p.moves) / 2);
    if (p.moves >= _cells - 2) return 0;
    alpha = std::max(alpha, -(Proven + (_cells - 2 - p.moves) / 2));
    beta = std::min(beta, Proven + (_cells - 1 - p.moves) / 2);
    if (alpha >= beta) return alpha;
    if (depth <= 0) return Evaluate(p, ownWins, otherWins);

    const std::uint64_t key = Hash(p.current, p.mask) ^ _salt;
    int hint = -1;
    if (const Entry* e = _table.Find(key)) {
      hint = e->move;
      if (e->depth >= depth) {
        if (e->bound == 1) return e->value;
        if (e->bound == 2 && e->value >= beta) return e->value;
        if (e->bound == 3 && e->value <= alpha) return e->value;
      }
    }

    // columns only: an array of bit sets would be cleared on every visit
    int scores[MaxColumns];
    int xs[MaxColumns];
    int count = 0;
    for (int i = 0; i < _g.columns; ++i) {
      const int x = _g.order[i];
      const B move = next & _g.column[x];
      if (!Any(move)) continue;
      // new threats are worth counting where the subtree is large; then moves that refuted
      // other positions of this search, then the cell's own worth
      const int cell = x * _g.stride + Count(p.mask & _g.column[x]);
      const int score = x == hint ? 1 << 30
                        : (depth >= 3 ? p.ThreatsAfter(_g, move) << 24 : 0) + std::min(_history[cell], (1 << 23) - 64) +
                              _cellWeight[cell];
      if (depth >= 3) _table.Prefetch(Hash(p.Opponent(), p.mask | move) ^ _salt);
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
        if (value > alpha && value < beta) value = -Search(child, depth - 1, -beta, -alpha, childWins);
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

int RandomOf(const std::vector<int>& columns, Random& random) { return columns[random.Below(static_cast<int>(columns.size()))]; }

template <class B, class G = Geometry<B>>
AiChoice Choose(const Board& board, int player, const AiOptions& options) {
  const auto start = Clock::now();
  const auto deadline = start + options.budget;
  const Shape& shape = board.GetShape();
  const G g = MakeGeometry<G>(shape);
  const Position<B> p = Position<B>::From(board, player);
  Random random(options.seed);
  AiChoice choice;
  const std::vector<int> legal = board.LegalColumns();
  if (legal.empty()) return choice;
  choice.column = legal.front();
  if (options.strength <= 0 || legal.size() == 1) {
    choice.column = options.strength <= 0 ? RandomOf(legal, random) : legal.front();
    return choice;
  }

  auto columnsOf = [&](const B& set) {
    std::vector<int> columns;
    for (int i = 0; i < g.columns; ++i) {
      if (Any(set & g.column[g.order[i]])) columns.push_back(g.order[i]);
    }
    return columns;
  };
  const B wins = p.OwnWins(g) & p.Possible(g);
  if (Any(wins)) {
    choice.column = columnsOf(wins).front();
    choice.exact = true;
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
      const auto best = tables.solver.SolveBest(board, player, start + options.budget * 6 / 10);
      choice.nodes = tables.solver.Nodes() - before;
      if (best && !best->columns.empty()) {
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
  const int maxDepth = full ? std::min(MaxDepth, shape.Cells() - p.moves) : 2 * (options.strength - 1);
  std::vector<int> order = candidates;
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
        if (best->second > values.front().second || best == values.begin()) choice.column = best->first;
      }
      break;
    }
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (std::size_t i = 0; i < values.size(); ++i) order[i] = values[i].first;
    const int bestValue = values.front().second;
    choice.depth = depth;
    choice.score = bestValue;
    choice.exact = bestValue >= Proven || bestValue <= -Proven || depth >= shape.Cells() - p.moves;
    if (full) {
      choice.column = values.front().first;
    } else {
      // weaker levels pick among moves close to the best; never a proven loss if avoidable
      const int slack = (MaxStrength - 1 - options.strength) * 6;
      std::vector<int> near;
      for (const auto& [x, value] : values) {
        if (value >= bestValue - slack && (value > -Proven || bestValue <= -Proven)) near.push_back(x);
      }
      choice.column = RandomOf(near, random);
    }
    if (choice.exact && full) break;
  }
  choice.nodes += searcher.nodes;
  return choice;
}

}  // namespace

AiChoice ChooseMove(const Board& board, int player, const AiOptions& options) {
  if (player != PlayerA && player != PlayerB) throw std::invalid_argument("the player is not 0 or 1");
  const int bits = Geometry<Wide<5>>::Needed(board.GetShape());
  if (board.GetShape() == Shape{7, 6, false}) return Choose<std::uint64_t, FixedGeometry<7, 6>>(board, player, options);
  if (bits <= 64) return Choose<std::uint64_t>(board, player, options);
  if (bits <= 128) return Choose<Wide<2>>(board, player, options);
  if (bits <= 192) return Choose<Wide<3>>(board, player, options);
  if (bits <= 256) return Choose<Wide<4>>(board, player, options);
  return Choose<Wide<5>>(board, player, options);
}

}  // namespace quadlo::rules
