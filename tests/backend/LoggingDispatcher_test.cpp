/*
 * Follows logged events from the two outboxes of Logging through LoggingDispatcher to the server's
 * logs table. The dispatcher is ticked once a frame with the frame's time, so tests decide when a
 * batch is due by the seconds they pass to Frame, then run frames until Sending is false. Pausing
 * the server keeps a batch in flight, and stopping it makes the batch fail; the outboxes then show
 * which events are still owed, and the table which ones arrived and in what order.
 */
#include "backend/LoggingDispatcher.h"

#include "backend/Logging.h"
#include "backend/OnlineApi.h"
#include "engine/MainLoop.h"
#include "tests/backend/ServerDatabase.h"
#include "tests/backend/ServerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::backend {
namespace {

using testing::Device;
using testing::ServerProcess;
using Events = std::vector<std::string>;

// The events the server has stored, oldest first, as "msg" (public) or "user:msg".
Events Stored(const ServerProcess& server)
{
    Events events;
    for (const auto& row : testing::Rows(server, "SELECT user_id, msg FROM logs ORDER BY id"))
        events.push_back(row[0].empty() ? row[1] : "user:" + row[1]);
    return events;
}

Events Names(const std::vector<wire::LogMsg>& outbox)
{
    Events names;
    for (const auto& msg : outbox)
        names.push_back(msg.msg);
    return names;
}

// A first start of the app: Logging records app-init, the dispatcher runs every frame.
struct DispatcherRig {
    explicit DispatcherRig(const ServerProcess& server) : device(server)
    {
        // The hook keeps `this`, so a rig has to stay where it was built for as long as frames
        // run.
        device.loop.AddHook(engine::Phase::AppTick, [this] { dispatcher.Tick(device.loop.GetTime().Delta()); });
    }

    // One frame `seconds` of frame time after the last, then frames until no batch is in flight.
    bool Dispatch(double seconds)
    {
        device.Frame(seconds);
        // The condition also holds when the frame started no batch, so true does not show that
        // anything was sent; tests look at the server or the outboxes for that.
        return device.RunUntil([this] { return !dispatcher.Sending(); });
    }

    Device device;
    // Members are initialised in the order they are declared, so this assignment runs just before
    // `logging` is built. The flag is static and the first Logging of a process uses it up;
    // without setting it again, later tests would get no app-init.
    bool firstStart = (Logging::IsFirstStart = true);
    Logging logging{device.store, device.loop.GetTime(), {203, "test-device", "Desktop"}};
    LoggingDispatcher dispatcher{device.api, logging, device.loop.GetTime()};
};

TEST(LoggingDispatcher, PublicEventsGoBeforeLoginAndPrivateOnesWithTheFirstUserBatchAfterIt)
{
    ServerProcess server;
    DispatcherRig rig(server);
    rig.logging.Log("state-change", "old", "Splash", "new", "Loading");
    rig.logging.Log("tut-init", "scene", 2);

    // The frame time adds up to exactly 2 here, which is not yet enough; the 0.5 that follows
    // makes it 2.5 and starts the batch.
    ASSERT_TRUE(rig.Dispatch(2));
    EXPECT_TRUE(server.Seen("/logging").empty()) << "not more than 2 s after start";
    ASSERT_TRUE(rig.Dispatch(0.5));
    EXPECT_EQ(Stored(server), (Events{"app-init", "tut-init"}));
    EXPECT_TRUE(rig.logging.OutboxPublic().empty());
    EXPECT_EQ(Names(rig.logging.OutboxPrivate()), (Events{"state-change"})) << "private events wait for login";

    ASSERT_TRUE(rig.device.LogIn());
    rig.logging.Log("tut-advance", "scene", 2, "step", 1);
    ASSERT_TRUE(rig.Dispatch(2.5));
    // A user batch puts the public outbox first: tut-advance was logged long after state-change
    // but is stored before it.
    EXPECT_EQ(Stored(server), (Events{"app-init", "tut-init", "user:tut-advance", "user:state-change"}));
    EXPECT_TRUE(rig.logging.OutboxPublic().empty());
    EXPECT_TRUE(rig.logging.OutboxPrivate().empty());

    // Empty outboxes send nothing.
    ASSERT_TRUE(rig.Dispatch(2.5));
    // One anonymous request before login and one under the user's path after it make 2; the third
    // Dispatch was long enough for a batch but added none.
    EXPECT_EQ(server.Seen("/logging").size() +
                  server.Seen("/user/" + rig.device.store.UniqueUserId() + "/logging").size(),
              2u);
}

TEST(LoggingDispatcher, EventsLoggedDuringASlowBatchGoWithTheNextOneNeitherLostNorSentTwice)
{
    ServerProcess server;
    DispatcherRig rig(server);
    ASSERT_TRUE(rig.device.LogIn());
    rig.logging.Log("ad-show", "shown", 1);

    // A paused server leaves the request open, so the batch with app-init and ad-show stays in
    // flight while more events are logged.
    server.Pause();
    rig.device.Frame(2.5);
    ASSERT_TRUE(rig.dispatcher.Sending());
    rig.logging.Log("ad-closed", "name", "shop", "amount", 100, "shown", 1);
    rig.logging.Log("tut-advance", "scene", 3, "step", 2);
    // However long it takes, no second batch starts while one is in flight.
    for (int i = 0; i < 5; ++i)
        rig.device.Frame(3);
    server.Resume();
    ASSERT_TRUE(rig.device.RunUntil([&] { return !rig.dispatcher.Sending(); }));
    // Success removes only the events that were in the batch. Clearing the outboxes instead would
    // lose these two.
    EXPECT_EQ(Names(rig.logging.OutboxPublic()), (Events{"tut-advance"}));
    EXPECT_EQ(Names(rig.logging.OutboxPrivate()), (Events{"ad-closed"}));

    // The next batch starts only more than 2 s after the last one ended.
    ASSERT_TRUE(rig.Dispatch(2));
    // Together with the 2 s before it this makes 2.1, just over the limit. The check below sees
    // the result of both frames.
    ASSERT_TRUE(rig.Dispatch(0.1));
    EXPECT_EQ(Stored(server), (Events{"user:app-init", "user:ad-show", "user:tut-advance", "user:ad-closed"}));
    EXPECT_TRUE(rig.logging.OutboxPublic().empty());
    EXPECT_TRUE(rig.logging.OutboxPrivate().empty());
}

TEST(LoggingDispatcher, AFailedBatchIsSentAgainWholeWithWhatCameMeanwhile)
{
    ServerProcess server;
    DispatcherRig rig(server);
    ASSERT_TRUE(rig.device.LogIn());
    rig.logging.Log("ad-show", "shown", 1);
    server.Stop();
    ASSERT_TRUE(rig.Dispatch(2.5));
    EXPECT_EQ(rig.device.CountLog("UserLogging: "), 1) << "the REST client reports the failure";
    // Events leave an outbox only once their batch has succeeded, so the failed one is still here
    // and will go first in the next batch.
    EXPECT_EQ(Names(rig.logging.OutboxPrivate()), (Events{"ad-show"}));

    server.Start();
    rig.logging.Log("ad-error", "code", 3, "error", "no fill", "desc", "none");
    ASSERT_TRUE(rig.Dispatch(2.5));
    // Each event is stored once, the repeated ones ahead of the one that came later.
    EXPECT_EQ(Stored(server), (Events{"user:app-init", "user:ad-show", "user:ad-error"}));
    EXPECT_TRUE(rig.logging.OutboxPrivate().empty());
}

TEST(LoggingDispatcher, ABatchTheServerNeverAnswersFailsAtItsTimeOutAndItsEventsGoWithTheNext)
{
    ServerProcess server;
    Device device(server);
    // A client of its own with a time-out of one second, sharing the device's session and loop, so
    // that the test need not sit through a longer wait.
    OnlineApi api(server.RestUrl(), device.session, device.loop, {.timeoutSeconds = 1});
    Logging::IsFirstStart = true;
    Logging logging{device.store, device.loop.GetTime(), {203, "test-device", "Desktop"}};
    LoggingDispatcher dispatcher{api, logging, device.loop.GetTime()};
    device.loop.AddHook(engine::Phase::AppTick, [&] { dispatcher.Tick(device.loop.GetTime().Delta()); });

    server.Pause();
    device.Frame(2.5);
    ASSERT_TRUE(dispatcher.Sending());
    ASSERT_TRUE(device.RunUntil([&] { return !dispatcher.Sending(); }));
    // The time-out counts as a failure, so app-init is still owed.
    EXPECT_EQ(Names(logging.OutboxPublic()), (Events{"app-init"}));

    server.Resume();
    logging.Log("tut-init", "scene", 2);
    // A batch sent just after the pause may fail as well, so up to five are tried, and the loop
    // ends as soon as the outbox is empty.
    for (int round = 0; round < 5 && !logging.OutboxPublic().empty(); ++round) {
        device.Frame(2.5);
        ASSERT_TRUE(device.RunUntil([&] { return !dispatcher.Sending(); }));
    }
    EXPECT_TRUE(logging.OutboxPublic().empty());
    // The stalled request may still have been read once the server went on.
    const Events stored = Stored(server);
    // Also guards the end() - 2 below, which would reach before the start of a shorter list.
    ASSERT_GE(stored.size(), 2u);
    // Only the last two are compared: if the stalled request was stored after all, the table holds
    // app-init, app-init, tut-init.
    EXPECT_EQ(Events(stored.end() - 2, stored.end()), (Events{"app-init", "tut-init"}));
}

} // namespace
} // namespace quadlo::backend
