/*
 * Decides how a board stands and writes the verdict as JSON. JudgeGameOver first asks HasLine, a
 * bit-set test, about both players; only when somebody has a line does it walk the cells with
 * FindLines to pick the one to show. FindFirstLine replays the moves where their order matters:
 * both players have a line, or the winner has several. The walkers index Dx and Dy by the numeric
 * value of Direction, so those tables and the enum must keep the same order.
 */
#include "rules/GameOver.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

#include "rules/Geometry.h"

namespace quadlo::rules {

namespace {

constexpr int Dx[4] = {0, 1, 1, 1};
constexpr int Dy[4] = {1, 0, 1, -1};

int Wrap(int x, int columns)
{
    // The remainder of a negative number is negative in C++, hence the addition: with 7 columns, x
    // = -1 gives -1 + 7 = 6. The second modulo is for the other side, where x = 7 gives 0 + 7 and
    // must become 0.
    return ((x % columns) + columns) % columns;
}

// The cell one step from (x, y); nullopt when it leaves the field.
std::optional<std::pair<int, int>> Step(const Board& board, int x, int y, int d, int sign)
{
    x += sign * Dx[d];
    y += sign * Dy[d];
    // Height does not wrap, even on a ring, so this test comes before the split between ring and
    // flat field.
    if (y < 0 || y >= board.Height())
        return std::nullopt;
    if (board.Ring())
        return std::pair{Wrap(x, board.Columns()), y};
    if (x < 0 || x >= board.Columns())
        return std::nullopt;
    return std::pair{x, y};
}

// On a ring of three columns a sideways or diagonal line of four would have to reuse a column, so
// only Up can win there.
bool Lateral(const Board& board, int d)
{
    return d == 0 || !board.Ring() || board.Columns() >= WinLength;
}

// Longest run of the player's cubes through (x, y) in direction d, at most `columns` long when
// not Up on a ring (a line never comes back to a column it used).
int RunThrough(const Board& board, int x, int y, int d, int player)
{
    if (!Lateral(board, d))
        return 1;
    // A full row on a ring has no end, so the column count stops the walk: with 7 columns the
    // first sign counts to 7 and the second adds nothing. Otherwise the field's edges end the walk
    // and 1 << 20 acts as no limit.
    const int cap = (d != 0 && board.Ring()) ? board.Columns() : 1 << 20;
    // The cube at (x, y) is counted without being looked at, so the caller must already have
    // placed it.
    int length = 1;
    for (int sign : {1, -1}) {
        int cx = x, cy = y;
        while (length < cap) {
            const auto next = Step(board, cx, cy, d, sign);
            if (!next || board.At(next->first, next->second) != player)
                break;
            std::tie(cx, cy) = *next;
            ++length;
        }
    }
    return length;
}

// Walks the line again from its origin, so x has to wrap here just as it did when FindLines
// measured it.
bool Contains(const Board& board, const Combo& combo, int x, int y)
{
    int cx = combo.x, cy = combo.y;
    const int d = static_cast<int>(combo.direction);
    for (int i = 0; i < combo.length; ++i) {
        if (cx == x && cy == y)
            return true;
        cx = board.Ring() ? Wrap(cx + Dx[d], board.Columns()) : cx + Dx[d];
        cy += Dy[d];
    }
    return false;
}

template <class B>
bool HasLineIn(const Board& board, int player)
{
    const Geometry<B> geometry(board.GetShape());
    B cubes{};
    if constexpr (std::is_same_v<B, std::uint64_t>) {
        cubes = board.Cubes(player)[0];
    } else {
        // The two word counts may differ, so the copy stops at the shorter one; words of `cubes`
        // beyond it stay zero.
        for (std::size_t i = 0; i < cubes.w.size() && i < board.Cubes(player).size(); ++i) {
            cubes.w[i] = board.Cubes(player)[i];
        }
    }
    return geometry.HasFour(cubes);
}

// The cube whose move first made a line, and whose line it was.
struct FirstLine {
    int player = -1;
    int x = 0;
    int y = 0;
};

// Only lines through the newest cube are tested after each move, since a line that was not there
// before must contain it. The player stays -1 when no replayed move completes a line.
FirstLine FindFirstLine(const Board& board)
{
    Board replay(board.GetShape());
    for (const Move& move : board.Moves()) {
        // Read before Play, because the move itself fills this cell.
        const int y = replay.LandingHeight(move.column);
        replay.Play(move);
        for (int d = 0; d < 4; ++d) {
            if (RunThrough(replay, move.column, y, d, move.player) >= WinLength)
                return {move.player, move.column, y};
        }
    }
    return {};
}

} // namespace

bool HasLine(const Board& board, int player)
{
    // Needed depends on the shape alone, so the type named here does not matter. The narrowest
    // sufficient type is then chosen: a flat field of 7 columns and height 6 takes 7 * 7 = 49 bits
    // and one word, a ring of 10 columns takes 70 + 3 * 7 = 91 and gets Wide<2>. The last case has
    // no check of its own; the Geometry constructor throws if the shape does not fit.
    const int bits = Geometry<Wide<5>>::Needed(board.GetShape());
    if (bits <= 64)
        return HasLineIn<std::uint64_t>(board, player);
    if (bits <= 128)
        return HasLineIn<Wide<2>>(board, player);
    if (bits <= 192)
        return HasLineIn<Wide<3>>(board, player);
    if (bits <= 256)
        return HasLineIn<Wide<4>>(board, player);
    return HasLineIn<Wide<5>>(board, player);
}

std::vector<Combo> FindLines(const Board& board, int player)
{
    std::vector<Combo> lines;
    const int columns = board.Columns();
    for (int d = 0; d < 4; ++d) {
        if (!Lateral(board, d))
            continue;
        const int cap = (d != 0 && board.Ring()) ? columns : 1 << 20;
        for (int y = 0; y < board.Height(); ++y) {
            // In a full ring row each cube has one of the same player before it, so the search for
            // a first cube below would find none.
            if (d == 1 && board.Ring()) {
                bool whole = true;
                for (int x = 0; x < columns && whole; ++x)
                    whole = board.At(x, y) == player;
                if (whole) {
                    lines.push_back({0, y, columns, Direction::Horizontal});
                    continue;
                }
            }
            for (int x = 0; x < columns; ++x) {
                if (board.At(x, y) != player)
                    continue;
                // Only the first cube of a run starts a line. Five cubes stacked from y = 0
                // therefore give one entry of length 5, not two of length 4.
                const auto before = Step(board, x, y, d, -1);
                if (before && board.At(before->first, before->second) == player)
                    continue;
                int length = 1;
                for (auto at = Step(board, x, y, d, 1); at && length < cap && board.At(at->first, at->second) == player;
                     at = Step(board, at->first, at->second, d, 1)) {
                    ++length;
                }
                if (length >= WinLength)
                    lines.push_back({x, y, length, static_cast<Direction>(d)});
            }
        }
    }
    return lines;
}

GameOverInfo JudgeGameOver(const Board& board)
{
    GameOverInfo info;
    info.full = board.IsFull();
    const bool lineA = HasLine(board, PlayerA);
    const bool lineB = HasLine(board, PlayerB);
    if (!lineA && !lineB) {
        // Without a line only a full field ends the game, as a draw. When the last cube makes a
        // line, `full` is set but `draw` stays false.
        info.over = info.draw = info.full;
        return info;
    }
    info.over = true;
    info.winner = lineA ? PlayerA : PlayerB;
    FirstLine first;
    if (lineA && lineB) {
        first = FindFirstLine(board);
        info.winner = first.player;
    }
    std::vector<Combo> lines = FindLines(board, info.winner);
    if (lines.size() > 1) {
        // A player of -1 here means the branch above has not done the replay yet.
        if (first.player < 0)
            first = FindFirstLine(board);
        // The less important criterion is applied first. A line of 5 away from the deciding cube
        // sorts ahead of a line of 4 through it, then the partition moves the 4 to the front. Both
        // steps must be stable, or ties would lose the FindLines order.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Combo& a, const Combo& b) { return a.length > b.length; });
        std::stable_partition(lines.begin(), lines.end(),
                              [&](const Combo& c) { return Contains(board, c, first.x, first.y); });
    }
    // This relies on HasLine and FindLines agreeing on what a line is, since front() needs a
    // non-empty vector.
    info.combo = lines.front();
    return info;
}

std::string GameOverJson(const GameOverInfo& info, std::string_view error)
{
    // written by hand: this runs on every is_over call
    std::string out;
    out.reserve(128 + error.size() * 2);
    auto number = [&](int value) {
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room and its error code is not read.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    };
    auto flag = [&](bool value) { out += value ? "true" : "false"; };
    out += R"({"winner":)";
    number(info.winner);
    out += R"(,"over":)";
    flag(info.over);
    out += R"(,"full":)";
    flag(info.full);
    out += R"(,"draw":)";
    flag(info.draw);
    out += R"(,"combo":{"origin":{"x":)";
    number(info.combo.x);
    out += R"(,"y":)";
    number(info.combo.y);
    out += R"(},"length":)";
    number(info.combo.length);
    out += R"(,"direction":)";
    number(static_cast<int>(info.combo.direction));
    out += '}';
    if (!error.empty()) {
        out += R"(,"error":")";
        for (const char c : error) {
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters; as unsigned they are copied through unchanged.
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (u < 0x20) {
                static constexpr char Hex[] = "0123456789abcdef";
                out += "\\u00";
                out += Hex[u >> 4];
                out += Hex[u & 15];
            } else {
                out += c;
            }
        }
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace quadlo::rules
