// Move-to-push latency of one node under an open-loop load (bench/server/MoveLoad.h): moves sent
// at a fixed rate, each timed from its scheduled time to the opponent's MoveMade push.
// Usage: quadlo_server_openloop [matches=1000] [moves a second=2000] [server threads=2] [senders=32]
// Each match gets 10 moves; QUADLO_SERVER_BIN measures another build.

#include <cstdio>
#include <string>

#include "bench/server/LoadSupport.h"
#include "bench/server/MoveLoad.h"
#include "tests/support/ServerProcess.h"

// The exit status is 0 only when no move was refused and no push is missing. Moves sent late are
// printed but don't fail the run, since they tell of the load generator and not of the server.
int main(int argc, char** argv)
{
    using namespace quadlo::bench;
    MoveLoad load;
    load.matches = argc > 1 ? std::stoi(argv[1]) : 1000;
    load.rate = argc > 2 ? std::stod(argv[2]) : 2000;
    int threads = argc > 3 ? std::stoi(argv[3]) : 2;
    load.senders = argc > 4 ? std::stoi(argv[4]) : 32;

    quadlo::testing::ServerProcess::Options options;
    // The long turn time matters because the first matches wait, their turn already running, while
    // the rest are paired and the sockets opened.
    options.args = {"--warm-up",
                    "0",
                    "--bot-after",
                    "100000",
                    "--register-burst",
                    "0",
                    "--user-burst",
                    "0",
                    "--max-connections-per-peer",
                    "0",
                    "--move-time-ms",
                    MoveLoadTurnMs};
    options.logLevel = "";
    options.threads = threads;
    options.testClock = false;
    quadlo::testing::ServerProcess server(options);

    std::printf("load before: %s; %d matches, %.0f moves/s, %d server threads, %d senders\n", LoadAverage().c_str(),
                load.matches, load.rate, threads, load.senders);
    MoveFigures figures;
    // Catching the error here lets the stack unwind normally, so `server` is destroyed before the
    // program exits with 1.
    try {
        figures = OpenLoopMoves(server.Port(), load);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The first rate counts only moves whose push arrived, over the time until the last answer; it
    // drops below the offered rate when the server or the senders can't keep up.
    std::printf("%zu moves in %.1f s (%.0f moves/s offered %.0f), %d refused, %d pushes missing, %lld sent late by "
                "over 1 ms\n",
                figures.latencies.size(), figures.seconds, figures.Rate(), load.rate, figures.refused, figures.lost,
                figures.late);
    std::printf("the first match was paired %.1f s before its first move was due\n", figures.firstTurnSpent);
    std::printf("move-to-push latency from the scheduled time: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, "
                "max %.2f ms\n",
                figures.At(0.5), figures.At(0.9), figures.At(0.99), figures.At(0.999), figures.At(1.0));
    std::printf("load after: %s\n", LoadAverage().c_str());
    return figures.refused > 0 || figures.lost > 0 ? 1 : 0;
}
