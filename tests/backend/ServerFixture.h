#pragma once
// A client device wired like the application (REST clients, push channel, login) around a frame loop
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
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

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

using quadlo::testing::HttpAnswer;
using quadlo::testing::ServerProcess;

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

    // Frames until every request of the REST clients has been answered; false at the deadline.
    // The server logs a request before it answers, so its log then holds all of them.
    bool RunUntilAnswered();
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
