#pragma once
// The real quadlo-server on a loopback port with its own temporary database, and a client
// device wired like the application (REST clients, push channel, login) around a frame loop
// whose clock the test drives.

#include "backend/CubeApi.h"
#include "backend/FriendsApi.h"
#include "backend/Login.h"
#include "backend/OnlineApi.h"
#include "backend/PubSub.h"
#include "backend/Session.h"
#include "core/FrameTaskRunner.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/MainThreadActions.h"
#include "core/Promise.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/core/StoreFixture.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::backend::testing {

// An answer of a raw request to the server.
struct HttpAnswer {
    int status = 0;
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
    };

    ServerProcess() : ServerProcess(Options{}) {}
    explicit ServerProcess(Options options);
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    std::uint16_t Port() const { return _port; }
    std::string RestUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string PubSubUrl() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/pubsub"; }
    const std::string& Folder() const { return _folder; }

    // A request with its own session header (empty: none), not the process-wide one; blocks.
    HttpAnswer Http(const std::string& method, const std::string& target, const std::string& body = "",
                    const std::string& token = "") const;
    // Moves the server's manual clock forward and runs what became due.
    void Advance(std::chrono::milliseconds step) const;

    // Every request the server answered so far, in the order it answered them.
    std::vector<SeenRequest> Requests() const;
    // The answered requests whose target starts with `prefix`, as "METHOD target".
    std::vector<std::string> Seen(const std::string& prefix) const;
    std::string Log() const;

    // SIGTERM and wait (open sockets are closed by the server); the exit status.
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
    void ReadLog(int fd);
    void Sync() const;

    Options _options;
    std::string _folder;
    bool _ownFolder = false;
    pid_t _pid = -1;
    std::uint16_t _port = 0;
    mutable std::mutex _logMutex;
    std::string _log;
    std::thread _reader;
    mutable int _syncs = 0;
};

// A player registered by raw requests, acting as the other party of a test.
struct Player {
    std::string id;
    std::string secret;
    std::string token;

    HttpAnswer Get(const ServerProcess& server, const std::string& rest) const
    {
        return server.Http("GET", "/user/" + id + rest, "", token);
    }
};
Player RegisterPlayer(const ServerProcess& server, const std::string& nick = "");

// The client's backend on a headless frame loop with a manual clock: a fresh device store,
// OnlineApi, FriendsApi and CubeApi for the server, the push channel and Login, wired as in
// the application. Frames move the driven clock only when told; waiting for the network is
// done by running frames until the answer is there.
class Device {
public:
    static constexpr double NetworkDeadlineSeconds =
        30; // of wall time, only as a failure guard (sanitizer builds on 2 busy cores are slow)

    // `folder`: an earlier device's folder (a restart); empty: a fresh one.
    explicit Device(const ServerProcess& server, const std::filesystem::path& folder = {});
    Device(const std::string& restUrl, const std::string& pubSubUrl, const std::filesystem::path& folder = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // One frame after `advanceSeconds` of driven real time.
    void Frame(double advanceSeconds = 0);
    // Frames (without moving the driven clock) until `done` holds; false at the deadline.
    bool RunUntil(const std::function<bool()>& done);

    // Runs frames until the promise settles; the value, or a failed test and nothing.
    template <class T>
    std::optional<core::detail::PromiseValue<T>> Take(core::Promise<T> promise)
    {
        std::optional<core::detail::PromiseValue<T>> value;
        std::optional<core::Error> error;
        promise.Done(
            [&](const auto&... v) {
                if constexpr (sizeof...(v) == 0)
                    value.emplace();
                else
                    value.emplace(v...);
            },
            [&](const core::Error& e) { error = e; });
        if (!RunUntil([&] { return value || error; }))
            ADD_FAILURE() << "no answer within the deadline";
        else if (error)
            ADD_FAILURE() << "rejected: " << error->message << " (" << error->status << ") " << error->body;
        return value;
    }

    // Runs frames until the promise settles; its error, or a failed test when it resolves.
    template <class T>
    core::Error Failure(core::Promise<T> promise)
    {
        std::optional<core::Error> error;
        bool resolved = false;
        promise.Done([&](const auto&...) { resolved = true; }, [&](const core::Error& e) { error = e; });
        if (!RunUntil([&] { return resolved || error.has_value(); }))
            ADD_FAILURE() << "no answer within the deadline";
        else if (resolved)
            ADD_FAILURE() << "resolved, a failure was expected";
        return error.value_or(core::Error{});
    }

    // Runs frames until the promise settles either way; false at the deadline.
    template <class T>
    bool Settle(core::Promise<T> promise)
    {
        bool settled = false;
        promise.Done([&](const auto&...) { settled = true; }, [&](const core::Error&) { settled = true; });
        return RunUntil([&] { return settled; });
    }

    // Registers through Login and waits until logged in.
    bool LogIn();
    double RealTime() { return loop.GetTime().RealTimeSinceStart(); }

    int CountLog(const std::string& text) const;
    // The push channel's state changes so far, as "Old -> New".
    std::vector<std::string> PubSubChanges() const;
    // The scenes that core::Restart was asked for, oldest first.
    std::vector<std::string> restarts;
    std::vector<std::string> LogLines() const;

    // Destruction order is the reverse of this list.
    std::unique_ptr<core::testing::TempFolder> ownFolder;
    std::filesystem::path folder;
    mutable std::mutex logMutex;
    std::vector<std::string> log;
    core::log::Capture capture;
    platform::HeadlessPlatform platform;
    engine::MainLoop loop{platform};
    core::SignalBus bus;
    core::MainThreadActions actions;
    core::FrameTaskRunner tasks{loop.Tasks()};
    core::LocalStoreController store;
    Session session;
    OnlineApi api;
    FriendsApi friends;
    CubeApi cubes;
    PubSub pubSub;
    Login login;
};

// A device whose REST clients hold a fresh account's session, registered without Login.
struct Account {
    explicit Account(const ServerProcess& server);

    Device device;
    std::string id;
    std::string secret;
    std::string token;
};

// Replaces every "U" of `pattern` by `id`, for expected paths.
std::string WithUser(std::string pattern, const std::string& id);

} // namespace quadlo::backend::testing
