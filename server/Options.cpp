/*
 * Turns the command line, and a config file when --config names one, into an Options record.
 * Options are bound to the record's fields by reference, so the parse writes into it directly and
 * the help can show the fields' initial values as defaults. Limits on a single value are checked
 * inside the parse; rules that need an address parser or two options together follow it, in order.
 * The first failure sets the exit code and returns nothing, so later code can rely on these rules
 * without checking them again.
 */
#include "server/Options.h"

#include "protocol/AssetsFolder.h"
#include "server/push/RedisRelay.h"
#include "server/store/Database.h"

#include <CLI/CLI.hpp>
#include <boost/asio/ip/address.hpp>
#include <iostream>

namespace quadlo::server {

// exitCode is written only when nothing is returned; on success it keeps the caller's value, so it
// means something only together with an empty result.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode)
{
    Options options;
    CLI::App app{"quadlo-server: the Quadlo game server (accounts, matches, friends, gold, pushes)"};
    // The empty default name means that no file is looked for unless --config is given. A value on
    // the command line wins over the same key in the file.
    app.set_config("--config", "", "Read options from a TOML/INI file (keys are the long option names)");

    app.add_option("--address", options.address, "Address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "TCP port for HTTP and WebSocket (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--db", options.db,
                   "SQLite database file (created when missing), or a postgresql:// URL (password from the URL, "
                   "PGPASSWORD or ~/.pgpass)")
        ->capture_default_str();
    // default_str changes only the help text: options.assets stays empty when the option is
    // absent, and the end of this function fills it in.
    app.add_option("--assets", options.assets, "Folder of stages.json, cubes.json and packs.json")
        ->default_str(protocol::DefaultAssetsFolder().string());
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
    // PositiveNumber refuses 0 here, unlike most limits below, where 0 is a valid setting. HttpOf
    // turns this value into the connection timeout in milliseconds, and a timeout of 0 would leave
    // no time at all.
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
    app.add_option("--register-burst", options.registerBurst,
                   "Registrations one address may make at once (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--register-per-hour", options.registerPerHour,
                   "Registrations one address may make per hour once its burst is spent")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--user-burst", options.userBurst,
                   "Requests one user may make at once, login steps excepted (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--user-per-second", options.userPerSecond,
                   "Requests one user may make per second once its burst is spent")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--sockets-per-user", options.socketsPerUser,
                   "Push sockets one user may hold; a new one closes the oldest (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--max-connections", options.maxConnections,
                   "Open connections in all (0: a little below the descriptor limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--max-connections-per-peer", options.maxConnectionsPerPeer,
                   "Open connections of one address (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--ops-address", options.opsAddress,
                   "Loopback address serving /metrics and /healthz instead of the main port (empty: the main port)");
    app.add_option("--ops-port", options.opsPort, "Port of --ops-address (0 picks a free one)")->capture_default_str();

    app.add_option("--redis", options.redis,
                   "redis://[:password@]host[:port][/channel] carrying pushes between the nodes of a cluster "
                   "(password also from QUADLO_REDIS_PASSWORD); off when empty");
    app.add_option("--trusted-proxy", options.trustedProxy,
                   "Address of the load balancer in front: its requests name the client by X-Forwarded-For, so "
                   "the per-address limits apply to clients (empty: trust no such header)");
    app.add_option("--node", options.node, "This node's name in a cluster (default: host name and process id)");

    // The group only gives these options a heading of their own in the help; they are parsed with
    // the rest and write to the same record.
    auto* testing = app.add_option_group("Testing", "Options for tests; leave them unset in production");
    testing->add_option("--clock-offset-ms", options.clockOffsetMs, "Milliseconds added to the server clock");
    testing->add_option("--move-time-ms", options.moveTimeMs, "Move time of every stage, in milliseconds")
        ->check(CLI::NonNegativeNumber);
    testing->add_flag("--test-clock", options.testClock,
                      "Stop the server clock; tests move it with POST /test/clock?advance=<ms>");

    try {
        // A request for help also arrives as a ParseError. app.exit prints the help or the error
        // and returns the matching code: 0 for help, another number for a real error.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (!options.opsAddress.empty()) {
        boost::system::error_code ec;
        auto address = boost::asio::ip::make_address(options.opsAddress, ec);
        if (ec || !address.is_loopback()) {
            std::cerr << "--ops-address must be a loopback address, such as 127.0.0.1\n";
            exitCode = 2;
            return std::nullopt;
        }
    }
    if (!options.trustedProxy.empty()) {
        boost::system::error_code ec;
        auto address = boost::asio::ip::make_address(options.trustedProxy, ec);
        if (ec) {
            std::cerr << "--trusted-proxy must be an IP address, such as 127.0.0.1\n";
            exitCode = 2;
            return std::nullopt;
        }
        // Keeps the address in its canonical spelling, so that 0:0:0:0:0:0:0:1 and ::1 end up as
        // the same text.
        options.trustedProxy = address.to_string();
    }
    // RedisOf later calls value() on the same parse without a check of its own, so a malformed URL
    // has to stop here.
    if (!options.redis.empty() && !push::RedisRelay::Parse(options.redis)) {
        std::cerr << "--redis must look like redis://host:port\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (!options.redis.empty() && !store::Database::IsPostgresUrl(options.db)) {
        std::cerr << "--redis joins a cluster, whose nodes share a postgresql:// --db\n";
        exitCode = 2;
        return std::nullopt;
    }
    // An explicit empty --assets gets the default folder too, since only the final value is looked
    // at.
    if (options.assets.empty())
        options.assets = protocol::DefaultAssetsFolder().string();
    return options;
}

} // namespace quadlo::server
