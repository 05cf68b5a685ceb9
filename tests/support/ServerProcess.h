#pragma once
// The real quadlo-server on a loopback port with its own temporary database, started as its own
// process; ready once it has named the port it listens on.

#include "tests/support/ChildProcess.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::testing {

// An answer of a raw request to the server.
struct HttpAnswer {
    int status = 0; // 0 when the connection failed or closed without an answer
    std::string body;
};

// A request the server saw, as its debug log names it (secrets shown as "***").
struct SeenRequest {
    std::string method;
    std::string target;
    int status = 0;
};

class ServerProcess {
public:
    struct Options {
        std::vector<std::string> args{}; // more flags for quadlo-server
        std::uint16_t port = 0; // 0: a free one
        // The database folder of an earlier server (kept with KeepFolder); empty: a fresh one.
        std::string folder{};
        bool testClock = true; // the server clock moves only with Advance
        // "debug" logs every request, which Requests reads; empty: the server's default.
        std::string logLevel = "debug";
        // One network thread handles one request at a time, so the server logs each request
        // before it handles the next: its log lists requests in the order they took effect.
        int threads = 1;
        // The --db location for the server's folder; empty: a SQLite file in it.
        std::function<std::string(const std::string& folder)> dbOf{};
    };

    ServerProcess() : ServerProcess(Options{}) {}
    // Throws when the server exits at start or names no port in time.
    explicit ServerProcess(Options options);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    // Stops the server and removes its own folder unless KeepFolder was called.
    virtual ~ServerProcess();

    std::uint16_t Port() const { return _port; }
    pid_t Pid() const;
    std::string RestUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string PubSubUrl() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/pubsub"; }
    const std::string& Folder() const { return _folder; }
    // The server's database: its SQLite file, or the URL dbOf gave.
    std::string DbPath() const { return _options.dbOf ? _options.dbOf(_folder) : _folder + "/quadlo.db"; }
    // Keeps the folder when the server is destroyed (for a restart on the same database).
    void KeepFolder() { _keepFolder = true; }

    // A request on a connection of its own with this session header (empty: none); blocks.
    HttpAnswer Http(const std::string& method, const std::string& target, const std::string& body = "",
                    const std::string& token = "") const;
    // Moves the server's manual clock forward and runs what became due; the server's time after.
    std::int64_t Advance(std::chrono::milliseconds step) const;

    // Every request the server answered so far, in the order it logged them. With one network
    // thread, a request whose answer or effect the caller has seen is among them.
    std::vector<SeenRequest> Requests() const;
    // The answered requests whose target starts with `prefix`, as "METHOD target".
    std::vector<std::string> Seen(const std::string& prefix) const;
    // Everything the server wrote to stderr since its last start.
    std::string Log() const;

    bool Running() const;
    // SIGTERM and wait (open sockets are closed by the server); the exit status, -1 when not running.
    int Stop();
    // SIGKILL and wait: sockets end without close frame.
    void Kill();
    // Starts again on the same port and database.
    void Start();
    // SIGSTOP and SIGCONT: connections stay open but nothing is answered meanwhile.
    void Pause();
    void Resume();
    // The push sockets the server holds open now.
    int OpenSockets() const;

private:
    void Launch();
    void Sync() const;

    Options _options;
    std::string _folder;
    bool _ownFolder = false;
    bool _keepFolder = false;
    std::uint16_t _port = 0;
    std::unique_ptr<ChildProcess> _process;
    mutable int _syncs = 0;
};

} // namespace quadlo::testing
