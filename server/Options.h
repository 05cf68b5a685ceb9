#pragma once
// Everything an operator can set on the command line or in the config file.

#include <cstdint>
#include <optional>
#include <string>

namespace quadlo::server {

struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string db = "var/quadlo.db";
    std::string assets; // the catalogue folder; the build's default when empty
    int threads = 2;
    int minBuild = 203;
    double botAfterSeconds = 8;
    double warmUpSeconds = 6;
    bool devStore = false;
    std::string logLevel = "info";
    double idleTimeoutSeconds = 30; // a kept-alive connection waiting for its next request
    double requestTimeoutSeconds = 10; // a request arriving whole, and its answer being written

    int shopAdAmount = 100; // gold of one rewarded "shop" video
    int shopAdsPerDay = 5;

    // Limits against floods; a burst or cap of 0 turns that limit off.
    double registerBurst = 10; // registrations one address may make at once
    double registerPerHour = 3; // and then on average
    double userBurst = 200; // requests of one user at once, login steps and the time excepted
    double userPerSecond = 30; // and then on average
    int socketsPerUser = 4; // push sockets; a new one closes the oldest beyond it
    int maxConnections = 0; // open connections in all; 0 picks one below the descriptor limit
    int maxConnectionsPerPeer = 256; // open connections of one address

    // /metrics and /healthz for operators on a loopback address of their own (off when empty).
    std::string opsAddress;
    std::uint16_t opsPort = 9090;

    // Several nodes on one PostgreSQL database: Redis carries push notices between them.
    std::string redis; // redis://[:password@]host[:port][/channel]; off when empty
    std::string node; // this node's name in logs and notices; host name and process id when empty
    // Peers whose X-Forwarded-For names the client (a load balancer); empty: trust none.
    std::string trustedProxy;

    // For tests.
    std::int64_t clockOffsetMs = 0; // added to the server clock
    std::int32_t moveTimeMs = 0; // replaces every stage's move time when > 0
    bool testClock = false; // the clock stands still unless moved through /test/clock
};

// Parses the command line (and a config file named by --config). Returns the options, or
// none after printing help, a version or an error; `exitCode` then says how to exit.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

} // namespace quadlo::server
