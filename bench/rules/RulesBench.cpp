/*
 * Times the rules code with Google Benchmark: two calls taking a JSON field, and the solver on
 * position sets read from text files. The first two are registered by macro, the solver sets at
 * run time, because their iteration counts come from the files. A set is therefore read once to
 * count its positions and again to solve them. A solver answer that differs from the stored score
 * ends that benchmark with an error.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rules/Board.h"
#include "rules/FieldState.h"
#include "rules/GameOver.h"
#include "rules/Solver.h"
#include "rules/quadlologic.h"

using namespace quadlo::rules;

namespace {

// A full classic field without a line: colours flip every column and every second row.
std::string FullFieldJson()
{
    FieldState state{{7, 6, false}, {}};
    // Rows are filled from the bottom, so a cube lands in row y. Column 0 gets 0,0,1,1,0,0 and row
    // 0 gets 0,1,0,1,0,1,0, so runs stay short of four.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x)
            state.moves.push_back({(x + y / 2) % 2, x});
    }
    return FieldStateJson(state);
}

void IsOverFullField(benchmark::State& state)
{
    const std::string data = FullFieldJson();
    for (auto _ : state) {
        char* answer = is_over(data.c_str());
        benchmark::DoNotOptimize(answer);
        std::free(answer);
    }
    // One more call outside the timed loop, to show in the report which answer was timed.
    char* answer = is_over(data.c_str());
    state.SetLabel(answer);
    std::free(answer);
}
BENCHMARK(IsOverFullField);

void PutHeightFullField(benchmark::State& state)
{
    const std::string data = FullFieldJson();
    int column = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(put_height(column, data.c_str()));
        column = (column + 1) % 7;
    }
}
BENCHMARK(PutHeightFullField);

struct Case {
    Board board;
    int score;
    std::string digits;
};

std::vector<Case> ReadSet(const std::string& name)
{
    std::ifstream in(std::string(QUADLO_POSITIONS_DIR) + "/" + name + ".txt");
    std::vector<Case> cases;
    // A file that can't be opened gives no lines, so the result is empty.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string digits;
        int score = 0;
        fields >> digits >> score;
        Board board({7, 6, false});
        // Player 0 starts and digits count columns from 1: "44" drops player 0, then player 1,
        // into column index 3.
        for (std::size_t i = 0; i < digits.size(); ++i)
            board.Play({static_cast<int>(i % 2), digits[i] - '1'});
        cases.push_back({board, score, digits});
    }
    return cases;
}

// Mean time per position of a set, solved one after the other with one solver (its table is
// kept between positions, as a tool solving a file does); every answer is checked.
void SolveSet(benchmark::State& state, const std::string& name)
{
    const std::vector<Case> cases = ReadSet(name);
    if (cases.empty()) {
        state.SkipWithError(("no positions in " + name).c_str());
        return;
    }
    Solver solver(24);
    solver.Solve(cases.front().board, 0); // the table's first touch is not solving
    solver.Reset();
    std::size_t i = 0;
    // Taken after the warm-up solve, so the difference below covers the timed solves alone.
    std::uint64_t nodes = solver.Nodes();
    for (auto _ : state) {
        const Case& c = cases[i++ % cases.size()];
        const int score = *solver.Solve(c.board, c.board.CubeCount() % 2);
        if (score != c.score) {
            state.SkipWithError(("wrong score for " + c.digits).c_str());
            return;
        }
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(solver.Nodes() - nodes) / state.iterations());
    state.counters["positions"] = static_cast<double>(cases.size());
}

// Each set is solved once through, in file order.
void Register()
{
    for (const char* name : {"end_easy", "middle_easy", "middle_medium", "begin_easy", "begin_medium"}) {
        // An empty set still gets one iteration, so that SolveSet runs and reports it.
        const auto size = static_cast<benchmark::IterationCount>(std::max<std::size_t>(1, ReadSet(name).size()));
        benchmark::RegisterBenchmark((std::string("Solve/") + name).c_str(),
                                     [name = std::string(name)](benchmark::State& st) { SolveSet(st, name); })
            ->Iterations(size)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the run, which covers only benchmarks already registered.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
