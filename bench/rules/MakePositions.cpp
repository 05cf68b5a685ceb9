// Makes sets of classic 7 x 6 positions for the solver benchmark, classed by how many cubes are
// on the field and how many moves remain with perfect play:
//   begin: at most 14 cubes, middle: 15..28, end: more than 28;
//   easy: fewer than 14 moves remain, medium: 14..27.
// Positions come from random games; none is already won or won by the mover's next cube.
// Output: one position a line, "digits score".
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "rules/GameOver.h"
#include "rules/Solver.h"

using namespace quadlo::rules;

namespace {

constexpr Shape Classic{7, 6, false};

// Moves until the end of the game when both play perfectly, from the exact score.
int Remaining(int cubes, int score)
{
    const int cells = Classic.Cells();
    if (score == 0)
        return cells - cubes;
    // a win scoring s comes with the cube that makes cells + 2 - 2s or cells + 1 - 2s cubes
    for (int total = cubes + 1; total <= cells; ++total) {
        const bool moverWins = (total - cubes) % 2 == 1;
        if (moverWins != (score > 0))
            continue;
        if ((cells + 1 - (total - 1)) / 2 == (score > 0 ? score : -score))
            return total - cubes;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Makes position sets for the solver benchmark"};
    std::string phase = "end", difficulty = "easy";
    int count = 100, threads = 4, timeLimit = 60;
    std::uint64_t seed = 1;
    app.add_option("--phase", phase, "begin, middle or end")->check(CLI::IsMember({"begin", "middle", "end"}));
    app.add_option("--difficulty", difficulty, "easy or medium")->check(CLI::IsMember({"easy", "medium"}));
    app.add_option("--count", count, "positions to make");
    app.add_option("--threads", threads, "threads");
    app.add_option("--seed", seed, "seed");
    app.add_option("--time-limit", timeLimit, "seconds before a candidate is dropped (too hard to class)");
    CLI11_PARSE(app, argc, argv);

    const int minCubes = phase == "begin" ? 0 : phase == "middle" ? 15 : 29;
    const int maxCubes = phase == "begin" ? 14 : phase == "middle" ? 28 : 41;
    const int minRemaining = difficulty == "easy" ? 0 : 14;
    const int maxRemaining = difficulty == "easy" ? 13 : 27;

    std::mutex lock;
    std::set<std::string> made;
    std::atomic<int> dropped = 0;
    auto work = [&](int worker) {
        std::mt19937_64 random(seed * 1000 + worker);
        Solver solver(22);
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (static_cast<int>(made.size()) >= count)
                    return;
            }
            Board board(Classic);
            std::string digits;
            const int cubes = minCubes + static_cast<int>(random() % (maxCubes - minCubes + 1));
            bool won = false;
            for (int i = 0; i < cubes && !won; ++i) {
                const auto legal = board.LegalColumns();
                const int x = legal[random() % legal.size()];
                board.Play({i % 2, x});
                digits += static_cast<char>('1' + x);
                won = HasLine(board, i % 2);
            }
            if (won)
                continue;
            const int player = cubes % 2;
            bool winsNext = false;
            for (const int x : board.LegalColumns()) {
                Board next = board;
                next.Play({player, x});
                winsNext |= HasLine(next, player);
            }
            if (winsNext)
                continue;
            const auto score = solver.Solve(board, player, Clock::now() + std::chrono::seconds(timeLimit));
            if (!score) {
                ++dropped;
                std::lock_guard guard(lock);
                std::fprintf(stderr, "dropped %s\n", digits.c_str());
                continue;
            }
            const int remaining = Remaining(cubes, *score);
            if (remaining < minRemaining || remaining > maxRemaining)
                continue;
            std::lock_guard guard(lock);
            if (static_cast<int>(made.size()) < count && made.insert(digits).second) {
                std::printf("%s %d\n", digits.c_str(), *score);
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work, i);
    for (auto& t : pool)
        t.join();
    std::fprintf(stderr, "%d positions, %d candidates dropped at the time limit\n", count, dropped.load());
    return 0;
}
