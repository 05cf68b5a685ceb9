#include "server/Options.h"

#include <CLI/CLI.hpp>

namespace quadlo::server {

std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode)
{
    Options options;
    CLI::App app{"quadlo-server: the Quadlo game server (accounts, matches, friends, gold, pushes)"};
    app.set_config("--config", "", "Read options from a TOML/INI file (keys are the long option names)");

    app.add_option("--address", options.address, "Address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "TCP port for HTTP and WebSocket (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--db", options.db, "SQLite database file (created when missing)")->capture_default_str();
    app.add_option("--assets", options.assets, "Folder of stages.json, cubes.json and packs.json")
        ->default_str(QUADLO_ASSETS_DIR);
    app.add_option("--threads", options.threads, "Network threads")->check(CLI::Range(1, 256))->capture_default_str();
    app.add_option("--min-build", options.minBuild, "Oldest client build accepted; older builds get 426")
        ->capture_default_str();
    app.add_option("--bot-after", options.botAfterSeconds, "Seconds alone in a queue before a bot is the opponent")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--warm-up", options.warmUpSeconds, "Seconds between a match's creation and its first turn")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_flag("--dev-store", options.devStore, "Credit gold purchases without a store receipt check (local play)");
    app.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    app.add_option("--idle-timeout", options.idleTimeoutSeconds, "Seconds a kept-alive connection may stay idle")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--request-timeout", options.requestTimeoutSeconds,
                   "Seconds a request may take to arrive, and its answer to be written")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--shop-ad-amount", options.shopAdAmount, "Gold paid for one rewarded video in the shop")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--shop-ads-per-day", options.shopAdsPerDay, "Rewarded shop videos paid per player and day")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();

    auto* testing = app.add_option_group("Testing", "Options for tests; leave them unset in production");
    testing->add_option("--clock-offset-ms", options.clockOffsetMs, "Milliseconds added to the server clock");
    testing->add_option("--move-time-ms", options.moveTimeMs, "Move time of every stage, in milliseconds")
        ->check(CLI::NonNegativeNumber);
    testing->add_flag("--test-clock", options.testClock,
                      "Stop the server clock; tests move it with POST /test/clock?advance=<ms>");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (options.assets.empty())
        options.assets = QUADLO_ASSETS_DIR;
    return options;
}

} // namespace quadlo::server
