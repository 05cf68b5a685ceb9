/*
 * Checks when the local player's aim is reported to the server and how an aim received from the
 * opponent moves the selection. A test sets the selected column, drives frames, and then answers
 * the recorded request by hand. An unanswered report blocks the next one, so the order of frames
 * and answers decides what is sent.
 */
#include "match/SpectatorMode.h"

#include "tests/match/SyncFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace quadlo::match {
namespace {

using namespace testing;

// A running server match in which it is the local player's turn, past the warm-up.
struct Aiming {
    // The members are built before this body runs, so the getGame request is already there to
    // answer. The record starts one second after the clock's first reading; passing two seconds
    // therefore ends the warm-up, and the frame of zero length lets the controllers act on it.
    Aiming()
    {
        app.api.getGame.Last().promise.Resolve(Record());
        app.Pass(2);
        scene->Frame(0);
    }

    void Aim(int column) { scene->selection.SetCurrentColumn(column); }
    std::size_t Reports() const { return app.api.cameraAngle.Count(); }
    double Reported(std::size_t i) { return app.api.cameraAngle[i].a; }

    MockApp app;
    // Declared after the app because the scene keeps a reference to it. Holding it by pointer lets
    // a test end the scene while the app and its pending requests live on.
    std::unique_ptr<SyncScene> scene = std::make_unique<SyncScene>(app);
};

TEST(SpectatorMode, ReportsTheAimAtMostOnceASecond)
{
    Aiming a;
    ASSERT_TRUE(a.app.gameTurn.IsLocalPlayerTurn);
    a.Aim(2);
    a.scene->Frame(0.1);
    ASSERT_EQ(a.Reports(), 1u);
    EXPECT_EQ(a.Reported(0), 2);
    EXPECT_EQ(a.app.api.cameraAngle[0].user, Me);
    // Without this answer the report would stay in flight, and the checks below would no longer be
    // about the interval.
    a.app.api.cameraAngle[0].promise.Resolve();

    a.Aim(3);
    a.scene->Frame(0.3);
    a.Aim(4);
    a.scene->Frame(0.3);
    a.Aim(5);
    a.scene->Frame(0.3);
    EXPECT_EQ(a.Reports(), 1u) << "within a second of the last report";
    // The three frames before add up to 0.9 s since the report and this one makes it 1.1 s.
    // Columns 3 and 4 are never sent.
    a.scene->Frame(0.2);
    ASSERT_EQ(a.Reports(), 2u);
    EXPECT_EQ(a.Reported(1), 5) << "whichever column is aimed at when the second has passed";
    a.app.api.cameraAngle[1].promise.Resolve();
    EXPECT_EQ(a.scene->spectator.LastColumn(), 5);

    a.scene->Frame(5);
    EXPECT_EQ(a.Reports(), 2u) << "an unchanged aim is not reported again";
}

TEST(SpectatorMode, AimingBackAtTheAcceptedColumnReportsNothing)
{
    Aiming a;
    a.scene->Frame(3);
    EXPECT_EQ(a.Reports(), 0u) << "column 0 is where every match scene starts";

    a.Aim(6);
    a.scene->Frame(0.1);
    a.app.api.cameraAngle[0].promise.Resolve();
    // Column 1 comes only 0.1 s after the last report, so it is held back. When the second is over
    // the aim is at 6 again, the accepted column, and nothing is left to send.
    a.Aim(1);
    a.scene->Frame(0.1);
    a.Aim(6);
    a.scene->Frame(2);
    EXPECT_EQ(a.Reports(), 1u);
}

TEST(SpectatorMode, OneReportInFlightAndAFailedOneIsRepeatedAnIntervalLater)
{
    Aiming a;
    a.Aim(3);
    a.scene->Frame(0.1);
    a.Aim(4);
    a.scene->Frame(1.5);
    EXPECT_EQ(a.Reports(), 1u) << "the first report is still unanswered";
    EXPECT_TRUE(a.scene->spectator.IsSending());

    a.app.api.cameraAngle[0].promise.Reject(Unreachable());
    // Only an accepted report changes the last column, so after the failure it is still the
    // starting one.
    EXPECT_EQ(a.scene->spectator.LastColumn(), 0);
    a.scene->Frame(0.1);
    ASSERT_EQ(a.Reports(), 2u) << "more than a second since the failed report began";
    // The repeat carries the present aim, not the column 3 that failed.
    EXPECT_EQ(a.Reported(1), 4);
    a.app.api.cameraAngle[1].promise.Reject(Unreachable());
    a.scene->Frame(0.5);
    EXPECT_EQ(a.Reports(), 2u);
    a.scene->Frame(0.6);
    EXPECT_EQ(a.Reports(), 3u);
}

TEST(SpectatorMode, ReportsOnlyDuringTheLocalTurnOfARunningServerMatch)
{
    struct Case {
        const char* name;
        void (*set)(Aiming&);
    };
    const Case cases[] = {
        {"the opponent's turn", [](Aiming& a) { a.app.gameTurn.IsLocalPlayerTurn = false; }},
        {"warm-up", [](Aiming& a) { a.app.gameTurn.WarmUp = true; }},
        {"not in the match state", [](Aiming& a) { a.app.appState.IsRunning = false; }},
        {"local play", [](Aiming& a) { a.scene->serverGame.IsRemoteGame = false; }},
        {"game over", [](Aiming& a) { a.scene->serverGame.GameInfo.gameover.over = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aiming a;
        c.set(a);
        // Column 3 differs from the starting column, so without the condition under test this aim
        // would be reported.
        a.Aim(3);
        // Ticked alone, so that no controller puts the condition back.
        a.app.Pass(2);
        a.scene->spectator.Tick(2);
        EXPECT_EQ(a.Reports(), 0u);
    }
}

TEST(SpectatorMode, TheOpponentsAimMovesTheSelection)
{
    Aiming a;
    ASSERT_TRUE(a.app.gameTurn.IsLocalPlayerTurn);
    wire::PubSubEvent notice;
    notice.msgType = static_cast<int>(core::PubSubEventType::CamUpdate);
    notice.paramFloat = 4.0f;
    a.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::CamUpdate, notice));
    EXPECT_EQ(a.scene->selection.CurrentColumn(), 4) << "also during the local player's own turn";

    notice.paramFloat = 2.9f;
    a.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::CamUpdate, notice));
    EXPECT_EQ(a.scene->selection.CurrentColumn(), 2) << "the fraction is dropped";

    // None of these values fits an int, and converting them would be undefined behaviour in C++,
    // so they have to be turned away before the fraction is dropped.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e10f}) {
        notice.paramFloat = bad;
        a.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::CamUpdate, notice));
        EXPECT_EQ(a.scene->selection.CurrentColumn(), 2) << bad;
    }

    notice.paramFloat = 6;
    a.scene->bus.Fire(core::PubSubEvent(core::PubSubEventType::MoveMade, notice));
    EXPECT_EQ(a.scene->selection.CurrentColumn(), 2) << "only CamUpdate carries an aim";
}

TEST(SpectatorMode, AReportAnsweredAfterTheSceneEndedIsDropped)
{
    Aiming a;
    a.Aim(3);
    a.scene->Frame(0.1);
    ASSERT_EQ(a.Reports(), 1u);
    // The answer below arrives when the object that sent the report is gone, so handling it must
    // not touch that object.
    a.scene.reset();
    a.app.api.cameraAngle[0].promise.Resolve();
    EXPECT_FALSE(a.app.api.cameraAngle[0].promise.IsPending());
}

} // namespace
} // namespace quadlo::match
