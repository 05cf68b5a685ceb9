/*
 * Runs the game against a server process and follows friend challenges through the controller, the
 * signal bus and the toasts. Each test builds a Challenged, waits for the home screen and, with
 * one exception, befriends the rival before either side challenges. The rival acts by plain
 * requests to the server, the device through the controller or by taps. Because a challenge is
 * judged by its age, tests take the server's stamp and set the game's server time relative to it
 * instead of waiting. The checks then read CanChallenge, the texts on screen and the requests the
 * server has seen.
 */
#include "ui/ChallengeController.h"

#include "backend/Models.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/backend/ServerFixture.h"
#include "tests/harness/Heard.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MenuFixture.h"
#include "tests/ui/SocialFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace quadlo::ui {
namespace {

using backend::testing::Player;
using backend::testing::RegisterPlayer;
using core::GameState;
using engine::Task;
using harness::GameUi;
using harness::Heard;
using match::testing::ServerOptions;
using match::testing::ServerProcess;
using testing::DeviceId;

// Stamps and ages are nanoseconds and need 64 bits: 25 hours is already 90,000,000,000,000.
constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t Minute = 60 * Second;
constexpr std::int64_t Hour = 60 * Minute;

// The device's challenge controller, and a friend of the device registered on the server.
struct Challenged {
    // The order of the members matters: the game is given the running server's address, the rival
    // registers with that server, and the controller comes out of the game. Destruction runs
    // backwards, so the game goes before its server.
    ServerProcess server{ServerOptions()};
    GameUi game{testing::Against(server)};
    Player rival = RegisterPlayer(server, "Rival");
    ChallengeController& challenges = game.Get<ChallengeController>();

    // The server's clock runs an hour ahead of the device's: stamps are judged on the server's.
    Challenged() { server.Advance(std::chrono::hours(1)); }

    // The rival challenges the device on `stage`; the server's time of the challenge.
    std::int64_t RivalChallenges(int stage)
    {
        EXPECT_EQ(rival.Get(server, "/challenge/" + DeviceId() + "/new/" + std::to_string(stage)).status, 200);
        // Advancing by zero moves nothing and returns the server's present time, read here right
        // after the challenge was answered.
        return server.Advance(std::chrono::milliseconds(0));
    }
};

TEST(ChallengeController, AFriendsChallengeIsOpenForTwentyFiveHoursOnTheServersClock)
{
    // The ages straddle the limit: 24 h 59 min is still open, exactly 25 h is closed. The negative
    // age puts the challenge five minutes in the future, which must count as open too.
    const struct {
        std::int64_t age;
        bool open;
    } cases[] = {{-5 * Minute, true}, {24 * Hour + 59 * Minute, true}, {25 * Hour, false}};
    Challenged t;
    Heard<core::ModelChange> changes(t.game.Get<core::SignalBus>());
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        const std::int64_t at = t.RivalChallenges(1);
        Task open = t.game.ui.UntilAnswered([&] { return !t.challenges.CanChallenge(t.rival.id); }, "the challenge");
        co_await open;
        for (const auto& c : cases) {
            testing::SetServerNow(t.game, at + c.age);
            // Changes heard up to here are skipped below, so only a Challenges change raised after
            // this request ends the wait. Without the mark an earlier one would satisfy it at
            // once, and CanChallenge could still reflect the previous age.
            const auto before = changes.Count();
            t.challenges.RequestUpdate();
            Task updated = t.game.ui.UntilAnswered(
                [&] {
                    for (std::size_t i = before; i < changes.Count(); ++i)
                        if (changes.All()[i].kind == core::ModelChange::Kind::Challenges)
                            return true;
                    return false;
                },
                "the connections");
            co_await updated;
            // An open challenge blocks a new one to the same friend, hence the negation.
            EXPECT_EQ(t.challenges.CanChallenge(t.rival.id), !c.open) << c.age / Minute << " min";
        }
    });
}

// Until the updates that logging in and befriending asked for have long been answered: no
// answer is on its way that would rebuild the open challenges by itself.
Task Settled(GameUi& game)
{
    // Half a second of real time, since the answers come from a separate process and not from the
    // game's own frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    Task quiet = game.ui.UntilAnswered([until] { return std::chrono::steady_clock::now() > until; }, "quiet");
    co_await quiet;
}

TEST(ChallengeController, ASentChallengeShowsAtOnceAndARefusedOneIsUndoneAtOnce)
{
    Challenged t;
    auto& bus = t.game.Get<core::SignalBus>();
    Heard<core::UIChallengeEvent> toasts(bus);
    testing::ControlEvents events(bus);
    const auto updates = [&] { return t.server.Seen("/user/" + DeviceId() + "/friends/connections").size(); };
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        co_await Settled(t.game);

        t.challenges.SendChallenge(2, t.rival.id);
        // No co_await stands between the sending and these checks, so no frame has run in between:
        // the block, the closed stage selection and the toast event all come from the call itself.
        EXPECT_FALSE(t.challenges.CanChallenge(t.rival.id)) << "before the server answers";
        EXPECT_EQ(events.Count(core::UIControlEvent::Kind::CloseStageSelection), 1);
        EXPECT_EQ(toasts.Count(), 1u);
        EXPECT_EQ(toasts.Last().kind, core::UIChallengeType::Sent);
        co_await t.game.ui.Frames(1);
        EXPECT_TRUE(t.game.ui.IsShown("ChallengeSentToast"));

        // A stranger cannot be challenged: the server refuses, and the player may try again
        // without waiting for some later update.
        const Player stranger = RegisterPlayer(t.server, "Stranger");
        // Taken before the send, so that the fetch caused by the refusal is what raises the count.
        // Settled has let the earlier fetches drain, which could otherwise be counted as well.
        const auto before = updates();
        t.challenges.SendChallenge(2, stranger.id);
        EXPECT_FALSE(t.challenges.CanChallenge(stranger.id));
        Task undone = t.game.ui.UntilAnswered([&] { return t.challenges.CanChallenge(stranger.id); },
                                              "the refused challenge undone");
        co_await undone;
        EXPECT_GT(updates(), before) << "the refusal asked for the connections";
        // Undoing the stranger's challenge must not free the rival, whose challenge the server
        // accepted.
        EXPECT_FALSE(t.challenges.CanChallenge(t.rival.id)) << "the friend's challenge stays open";
    });
}

TEST(ChallengeController, TheFriendsRejectionShowsTheirNameAndAStrangersShowsUnknown)
{
    Challenged t;
    auto& bus = t.game.Get<core::SignalBus>();
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        t.challenges.SendChallenge(0, t.rival.id);
        // The rival can only reject what the server knows of, so the test waits until the
        // challenge has reached it.
        co_await t.game.ui.UntilAnswered([&] { return !t.server.Seen("/user/" + DeviceId() + "/challenge/").empty(); },
                                         "the challenge");
        EXPECT_EQ(t.rival.Get(t.server, "/challenge/" + DeviceId() + "/reject").status, 200);
        co_await t.game.ui.UntilShown("ChallengeRejected");
        EXPECT_EQ(t.game.ui.Text("ChallengeRejected/Text"), "Rival cannot play right now");
        Task reopened =
            t.game.ui.UntilAnswered([&] { return t.challenges.CanChallenge(t.rival.id); }, "the friend free again");
        co_await reopened;
        co_await t.game.ui.Seconds(2.5);
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeRejected")) << "it goes by itself";

        // Fired on the bus directly with an id that belongs to no friend, so the lookup finds no
        // name and the text falls back to "unknown".
        bus.Fire(core::PubSubEvent(core::PubSubEventType::ChallengeRejected,
                                   {static_cast<std::int32_t>(core::PubSubEventType::ChallengeRejected), 0, "nobody"}));
        co_await t.game.ui.Frames(1);
        EXPECT_EQ(t.game.ui.Text("ChallengeRejected/Text"), "unknown cannot play right now");
        co_await t.game.ui.Tap("ChallengeRejected");
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeRejected"));
    });
}

// A friend's nickname is their own text: what looks like markup in it reaches the toasts as
// written, so a name cannot fill the screen or vanish.
TEST(UIChallengeIncoming, AFriendsNicknameThatLooksLikeMarkupIsShownAsWritten)
{
    const std::string nick = "<size=400>Rival";
    Challenged t;
    // Replaces the rival that the fixture registered. This has to happen before the befriending,
    // since later requests go by the new player's id.
    t.rival = RegisterPlayer(t.server, nick);
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        co_await t.game.ui.Tap("FriendsButton");
        co_await t.game.ui.UntilShown("FriendsList/Nickname");
        EXPECT_EQ(t.game.ui.Text("FriendsList/Nickname"), nick);
        t.game.Get<core::SignalBus>().Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleFriends));

        const std::int64_t at = t.RivalChallenges(1);
        testing::SetServerNow(t.game, at + 2 * Second);
        co_await t.game.ui.UntilShown("ChallengeIncoming");
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Nick"), nick);

        // The device's own challenge takes the place of the rival's, and the rival turns it down.
        t.challenges.SendChallenge(0, t.rival.id);
        co_await t.game.ui.UntilAnswered([&] { return !t.server.Seen("/user/" + DeviceId() + "/challenge/").empty(); },
                                         "the challenge");
        EXPECT_EQ(t.rival.Get(t.server, "/challenge/" + DeviceId() + "/reject").status, 200);
        co_await t.game.ui.UntilShown("ChallengeRejected");
        EXPECT_EQ(t.game.ui.Text("ChallengeRejected/Text"), nick + " cannot play right now");
    });
}

TEST(UIChallengeIncoming, AFreshChallengeOffersPlayAndAfterThirtySecondsAcceptWithItsAge)
{
    Challenged t;
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        const std::int64_t at = t.RivalChallenges(1);
        // At two seconds old the challenge is fresh: the text is in the present tense, Play is
        // offered and no age is shown.
        testing::SetServerNow(t.game, at + 2 * Second);
        co_await t.game.ui.UntilShown("ChallengeIncoming");
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Nick"), "Rival");
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Stage"), "challenges you in Milk & Honey for 100 gold");
        EXPECT_TRUE(t.game.ui.IsShown("ChallengeIncoming/ButtonPlay"));
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeIncoming/ButtonLate"));
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeIncoming/Age"));

        // The limit is inclusive: at exactly 30 s ButtonPlay is still there; at 31 s the text
        // turns to the past tense, ButtonLate takes over and the age reads "31s ago". The toast
        // already on screen must follow the clock within a frame, with no new challenge arriving.
        testing::SetServerNow(t.game, at + 30 * Second);
        co_await t.game.ui.Frames(1);
        EXPECT_TRUE(t.game.ui.IsShown("ChallengeIncoming/ButtonPlay")) << "30 s is not late yet";
        testing::SetServerNow(t.game, at + 31 * Second);
        co_await t.game.ui.Frames(1);
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Stage"), "challenged you in Milk & Honey for 100 gold");
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeIncoming/ButtonPlay"));
        EXPECT_TRUE(t.game.ui.IsShown("ChallengeIncoming/ButtonLate"));
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Age"), "31s ago");

        // Accepting hands it back: the rival must act now.
        co_await t.game.ui.Tap("ChallengeIncoming/ButtonLate");
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeIncoming"));
        // The toast is gone right after the tap, but the request needs time to reach the server.
        // Its path ends in /update, where a rejection's ends in /reject.
        co_await t.game.ui.UntilAnswered(
            [&] { return !t.server.Seen("/user/" + DeviceId() + "/challenge/" + t.rival.id + "/update").empty(); },
            "the challenge handed back");
    });
}

TEST(UIChallengeIncoming, AChallengeFromAPlayerWhoHasJustAddedTheDeviceNamesThem)
{
    Challenged t;
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        // The rival adds the device and challenges it at once, and the device asks what stands
        // before its list of friends has been fetched again.
        EXPECT_EQ(t.rival.Get(t.server, "/friends/" + DeviceId() + "/add").status, 200);
        const std::int64_t at = t.RivalChallenges(1);
        testing::SetServerNow(t.game, at + 2 * Second);
        // There is no Befriend here, so nothing has waited for the device to learn of the rival.
        // The toast must carry the name all the same when it first shows.
        t.challenges.RequestUpdate();
        co_await t.game.ui.UntilShown("ChallengeIncoming");
        EXPECT_EQ(t.game.ui.Text("ChallengeIncoming/Nick"), "Rival");
    });
}

TEST(UIChallengeIncoming, PlayingNeedsTheFeeInGoldAndRejectingTellsTheFriend)
{
    Challenged t;
    testing::ControlEvents events(t.game.Get<core::SignalBus>());
    t.game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(t.game);
        co_await testing::Befriend(t.game, t.rival);
        const std::int64_t at = t.RivalChallenges(1);
        testing::SetServerNow(t.game, at);
        co_await t.game.ui.UntilShown("ChallengeIncoming");
        // One gold short of the fee of 100. The tap may then only open the gold shop: one toggle,
        // the toast still up and the state still Menu.
        testing::ShowGold(t.game, 99);
        co_await t.game.ui.Tap("ChallengeIncoming/ButtonPlay");
        EXPECT_EQ(events.Count(core::UIControlEvent::Kind::ToggleGoldShop), 1);
        EXPECT_TRUE(t.game.ui.IsShown("ChallengeIncoming")) << "the toast stays";
        EXPECT_EQ(t.game.State(), GameState::Menu);

        co_await t.game.ui.Tap("ChallengeIncoming/ButtonAbort");
        EXPECT_FALSE(t.game.ui.IsShown("ChallengeIncoming"));
        // Checked before the wait for the server, because rejecting has to free the friend on the
        // device at once.
        EXPECT_TRUE(t.challenges.CanChallenge(t.rival.id));
        co_await t.game.ui.UntilAnswered(
            [&] { return !t.server.Seen("/user/" + DeviceId() + "/challenge/" + t.rival.id + "/reject").empty(); },
            "the rejection");

        t.RivalChallenges(1);
        co_await t.game.ui.UntilShown("ChallengeIncoming");
        // Exactly the fee is enough: the shop's toggle count stays at 1, and the search starts
        // with the rival's id as FriendId.
        testing::ShowGold(t.game, 100);
        co_await t.game.ui.Tap("ChallengeIncoming/ButtonPlay");
        co_await t.game.UntilState(GameState::MatchMaking);
        EXPECT_EQ(events.Count(core::UIControlEvent::Kind::ToggleGoldShop), 1);
        EXPECT_EQ(t.game.Get<match::model::MatchMaking>().FriendId, t.rival.id);
    });
}

} // namespace
} // namespace quadlo::ui
