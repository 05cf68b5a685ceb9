// quadlo-solve: exact scores of positions, and matches between strength levels.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "rules/Ai.h"
#include "rules/GameOver.h"
#include "rules/Solver.h"

using namespace quadlo::rules;

namespace {

// A position given as 1-based column digits from the empty board, player A first; anything
// after the digits is ignored.
std::optional<Board> ReadPosition(const std::string& line, const Shape& shape, std::string& error)
{
    Board board(shape);
    int player = PlayerA;
    for (const char c : line) {
        if (c < '0' || c > '9')
            break;
        const int column = c - '1';
        // Only the player who moved last can have just completed a line, so checking 1 - player
        // before each move is enough. On a field at least four wide and two high, "11223344" fails
        // here at the eighth digit, since A's fourth cube in the bottom row was the seventh.
        if (HasLine(board, 1 - player)) {
            error = "moves after the game was won";
            return std::nullopt;
        }
        const PlayError e = board.Play({player, column});
        if (e != PlayError::None) {
            error = std::string("column ") + c + ": " + Describe(e);
            return std::nullopt;
        }
        player = 1 - player;
    }
    // The loop checks before a move, so the last cube still needs its own check; Solver refuses a
    // board with a line.
    if (HasLine(board, 1 - player)) {
        error = "the game is already won";
        return std::nullopt;
    }
    return board;
}

int Solve(const Shape& shape, bool analyze, bool stats, int tableLog2)
{
    // One solver serves all lines, so its table carries results over, and a position's node count
    // and time depend on the lines before it.
    Solver solver(tableLog2);
    std::string line;
    bool failed = false;
    while (std::getline(std::cin, line)) {
        std::string error;
        const auto board = ReadPosition(line, shape, error);
        // A bad position still prints one line, which keeps the output in step with the input. It
        // does not stop the run but makes the exit code 1.
        if (!board) {
            std::cout << "error: " << error << '\n';
            failed = true;
            continue;
        }
        // ReadPosition alternates from player A, so an even cube count means A moves next; after 3
        // cubes it is player 1.
        const int player = board->CubeCount() % 2;
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t nodesBefore = solver.Nodes();
        if (analyze) {
            // No deadline is passed, so the result is not nullopt and can be dereferenced; a score
            // inside it can still be empty, for a full column.
            const auto scores = solver.Analyze(*board, player);
            for (int x = 0; x < shape.columns; ++x) {
                std::cout << (x ? " " : "");
                if ((*scores)[x]) {
                    std::cout << *(*scores)[x];
                } else {
                    std::cout << '-';
                }
            }
        } else {
            std::cout << *solver.Solve(*board, player);
        }
        if (stats) {
            const auto us =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            std::cout << ' ' << (solver.Nodes() - nodesBefore) << ' ' << us.count();
        }
        std::cout << '\n';
    }
    return failed ? 1 : 0;
}

// Finds the stage by id in the JSON catalogue and returns its field; a failure fills error and
// returns nullopt. The first entry with a matching id decides, even when its size turns out to be
// unusable.
std::optional<Shape> StageShape(const std::string& path, int stageId, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the stage catalogue " + path;
        return std::nullopt;
    }
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // check turns into an error message.
    const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
    if (catalogue.is_discarded() || !catalogue.is_object() || !catalogue.contains("stages") ||
        !catalogue["stages"].is_array()) {
        error = "the stage catalogue " + path + " has no \"stages\" list";
        return std::nullopt;
    }
    // Accepts either spelling of a key, the lower-case one first. The pointer refers into the
    // catalogue, so it is valid only as long as that object lives; null means neither key is
    // there.
    auto read = [](const nlohmann::json& stage, const char* lower, const char* upper) -> const nlohmann::json* {
        if (stage.contains(lower))
            return &stage[lower];
        if (stage.contains(upper))
            return &stage[upper];
        return nullptr;
    };
    for (const auto& stage : catalogue["stages"]) {
        if (!stage.is_object() || !stage.contains("stageId") || stage["stageId"] != stageId)
            continue;
        const auto* columns = read(stage, "columns", "Columns");
        const auto* height = read(stage, "height", "Height");
        const auto* wrap = read(stage, "wrapAround", "WrapAround");
        if (!columns || !height || !columns->is_number_integer() || !height->is_number_integer()) {
            error = "stage " + std::to_string(stageId) + " has no columns or height";
            return std::nullopt;
        }
        // The wrap key is optional: a missing or non-boolean value gives a field that is not a
        // ring, whereas columns and height must be JSON integers (7.0 is refused).
        Shape shape{columns->get<int>(), height->get<int>(), wrap && wrap->is_boolean() && wrap->get<bool>()};
        if (!shape.IsValid()) {
            error = "stage " + std::to_string(stageId) + " has a field size out of range";
            return std::nullopt;
        }
        return shape;
    }
    error = "the stage catalogue has no stage " + std::to_string(stageId);
    return std::nullopt;
}

// Totals of one level over all games, whichever colour it played. depthSum and searches cover
// searched moves only, so their quotient is the mean search depth.
struct Tally {
    int wins = 0;
    long depthSum = 0;
    int searches = 0;
    int maxDepth = 0;
};

// Plays two games from each random opening, with the colours swapped in the second, so an opening
// that favours one side favours both levels equally. One generator feeds both the openings and the
// seeds of the moves.
int SelfPlay(const Shape& shape, int levelA, int levelB, int budgetMs, int openings, int openingMoves,
             std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::array<Tally, 2> tally; // by level: index 0 the first level given, 1 the second
    int draws = 0;
    std::printf("field %d x %d%s; levels %d and %d; %d ms a move; columns count from 0\n", shape.columns, shape.height,
                shape.ring ? " ring" : "", levelA, levelB, budgetMs);
    for (int o = 0; o < openings; ++o) {
        // a random opening that leaves nobody with a line nor a win the full-strength player can
        // already prove (such an opening decides the game before the players play)
        std::vector<Move> opening;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            Board board(shape);
            opening.clear();
            for (int i = 0; i < openingMoves && !board.IsFull(); ++i) {
                const auto legal = board.LegalColumns();
                const Move move{i % 2, legal[random() % legal.size()]};
                board.Play(move);
                opening.push_back(move);
            }
            if (HasLine(board, PlayerA) || HasLine(board, PlayerB))
                continue;
            const AiChoice probe = ChooseMove(board, static_cast<int>(opening.size() % 2),
                                              {MaxStrength, std::chrono::milliseconds(budgetMs)});
            // A draw score or an unproven result keeps the opening; an exact non-zero score means
            // one side wins by force, so another opening is drawn.
            if (!probe.exact || probe.score == 0)
                break;
        }
        for (int swap = 0; swap < 2; ++swap) {
            // Both arrays are indexed by player. With levels 5 and 3 and swap 1, levelOf is {3, 5}
            // and tallyOf is {1, 0}, so a win by player A belongs to level 3 and goes to tally[1].
            // Tallying by position rather than by level number keeps two equal levels apart.
            const std::array<int, 2> levelOf = swap ? std::array{levelB, levelA} : std::array{levelA, levelB};
            const std::array<int, 2> tallyOf = swap ? std::array{1, 0} : std::array{0, 1};
            Board board = *Board::FromMoves(shape, opening).board;
            std::string moves;
            for (const Move& m : opening)
                moves += std::to_string(m.column) + " ";
            moves += "|";
            int player = static_cast<int>(opening.size() % 2);
            // Judged before the first move because the opening itself may end the game; ChooseMove
            // is then not called.
            GameOverInfo info = JudgeGameOver(board);
            while (!info.over) {
                AiOptions options;
                options.strength = levelOf[player];
                options.budget = std::chrono::milliseconds(budgetMs);
                options.seed = random();
                const AiChoice choice = ChooseMove(board, player, options);
                Tally& t = tally[tallyOf[player]];
                if (choice.nodes > 0) { // moves that needed a search, not forced or immediate ones
                    t.depthSum += choice.depth;
                    ++t.searches;
                    t.maxDepth = std::max(t.maxDepth, choice.depth);
                }
                board.Play({player, choice.column});
                moves += " " + std::to_string(choice.column);
                info = JudgeGameOver(board);
                player = 1 - player;
            }
            std::string result = "draw";
            if (info.winner >= 0) {
                ++tally[tallyOf[info.winner]].wins;
                result = "level " + std::to_string(levelOf[info.winner]) + " (" + (info.winner ? "B" : "A") + ") wins";
            } else {
                ++draws;
            }
            // Two games are numbered per opening: o = 3 gives games 7 and 8.
            std::printf("game %d: A level %d, B level %d: %s -> %s after %d cubes\n", 2 * o + swap + 1, levelOf[0],
                        levelOf[1], moves.c_str(), result.c_str(), board.CubeCount());
            std::fflush(stdout);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const Tally& t = tally[i];
        // A level with no searched moves gets an average of 0.0 instead of a division by zero.
        std::printf("level %d: %d wins; searched %d moves %.1f deep on average, %d at most\n", i ? levelB : levelA,
                    t.wins, t.searches, t.searches ? static_cast<double>(t.depthSum) / t.searches : 0.0, t.maxDepth);
    }
    std::printf("draws: %d\n", draws);
    return 0;
}

} // namespace

// The exit code is 0 on success, 1 when an input line was bad and 2 when the stage or the field
// cannot be used; CLI11_PARSE returns its own code for bad options.
int main(int argc, char** argv)
{
    CLI::App app{
        "Reads positions from standard input, one per line as 1-based column digits played from the empty field "
        "(player A first; anything after the digits is ignored), and prints each position's exact score for the player "
        "to move: 0 a draw, 1 a win with the mover's last cube, 2 with the one before, ...; negative when the opponent "
        "wins. Or plays matches between two strength levels."};
    Shape shape;
    bool analyze = false, selfplay = false, stats = false;
    int stage = -1, levelA = MaxStrength, levelB = 3, budget = 100, openings = 10, openingMoves = 4, tableLog2 = 24;
    std::uint64_t seed = 1;
    std::string catalogue = std::string(QUADLO_ASSETS_DIR) + "/stages.json";
    // Must come before the options are added, since an option inherits these defaults when it is
    // created. It makes the help show each variable's initial value.
    app.option_defaults()->always_capture_default();
    app.add_flag("--analyze", analyze, "print the score of each column instead ('-' for a full column)");
    app.add_flag("--stats", stats, "append the positions searched and the microseconds taken");
    app.add_option("--columns", shape.columns, "columns of the field")->check(CLI::Range(1, MaxColumns));
    app.add_option("--height", shape.height, "height of the field")->check(CLI::Range(1, MaxHeight));
    app.add_flag("--ring", shape.ring, "the columns form a ring");
    app.add_option("--table-log2", tableLog2, "log2 of the solver's table entries")->check(CLI::Range(10, 30));
    app.add_flag("--selfplay", selfplay, "play matches between --level-a and --level-b");
    app.add_option("--stage", stage, "the catalogue's stage to play on (--selfplay)");
    app.add_option("--catalogue", catalogue, "the stage catalogue");
    app.add_option("--level-a", levelA, "the first strength level")->check(CLI::Range(MinStrength, MaxStrength));
    app.add_option("--level-b", levelB, "the second strength level")->check(CLI::Range(MinStrength, MaxStrength));
    app.add_option("--budget-ms", budget, "time a move in milliseconds")->check(CLI::Range(1, 600000));
    app.add_option("--openings", openings, "random openings, each played with both colours")
        ->check(CLI::Range(1, 10000));
    app.add_option("--opening-moves", openingMoves, "moves of each random opening")->check(CLI::Range(0, 240));
    app.add_option("--seed", seed, "seed of the openings and of the players' choices");
    CLI11_PARSE(app, argc, argv);

    if (selfplay) {
        if (stage >= 0) {
            std::string error;
            const auto stageShape = StageShape(catalogue, stage, error);
            if (!stageShape) {
                std::fprintf(stderr, "quadlo-solve: %s\n", error.c_str());
                return 2;
            }
            // The stage replaces the whole shape, so --columns, --height and --ring have no effect
            // with it.
            shape = *stageShape;
        }
        return SelfPlay(shape, levelA, levelB, budget, openings, openingMoves, seed);
    }
    // The layout needs height + 1 bits a column: 9 columns by 6 take 63 and fit, 8 by 7 take
    // exactly 64, 9 by 7 would take 72. The limit of 9 columns comes from the one-digit input.
    // Self-play has returned by now and is not bound by either.
    if (!Solver::Fits(shape) || shape.columns > 9) {
        std::fprintf(stderr, "quadlo-solve: solving needs at most 9 columns and columns x (height + 1) <= 64\n");
        return 2;
    }
    return Solve(shape, analyze, stats, tableLog2);
}
