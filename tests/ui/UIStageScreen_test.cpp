/*
 * Plays the stage selection in a full game against a server process: opening and leaving it,
 * choosing a card, and returning to it after a match. A tap on a card's preview starts
 * matchmaking, opens the gold shop if the gold does not exceed the fee, or sends a challenge if
 * the screen was opened for a friend. LocalStoreController keeps the index of the last card: Back
 * writes it and the next opening reads it. The steps are coroutines whose waits follow the game's
 * own order of state, screen and server answer.
 */
#include "ui/UIStageScreen.h"

#include "core/LocalStoreController.h"
#include "engine/ui/Element.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MenuFixture.h"
#include "ui/IChallengeStarter.h"
#include "ui/UISnapHorizontal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using core::GameState;
using engine::Task;
using harness::GameUi;
using match::testing::Opponent;
using match::testing::ServerOptions;
using match::testing::ServerProcess;
using testing::Against;
using Kind = core::UIControlEvent::Kind;

// Looked up anew at each call, because the menu is built again after a match and an older
// reference would not point to the new carousel. The stage screen has to exist in the current
// scene.
UISnapHorizontal& Carousel(GameUi& game)
{
    return *game.ui.Find("StageScreen/Carousel").GetComponent<UISnapHorizontal>();
}

// A quick swipe to the next card: the finger flicks left by a sixth of the screen, less than
// half a card.
Task SwipeToNext(GameUi& game)
{
    engine::Node& carousel = game.ui.Find("StageScreen/Carousel");
    const float width = carousel.GetComponent<engine::ui::Element>()->ScreenRect().Width();
    const glm::vec2 at = game.ui.Centre(carousel);
    // From a twelfth of the width right of the centre to a twelfth left of it: on a carousel 1080
    // wide that is 180 pixels. In 8 frames it counts as quick, which is why it changes the card
    // despite the short way.
    co_await game.ui.Swipe(at + glm::vec2(width / 12, 0), at - glm::vec2(width / 12, 0), 8);
    // Lets the carousel come to rest, so that a following swipe or tap meets a card in its place.
    co_await game.ui.Seconds(1);
}

TEST(UIStageScreen, PlayShowsTheCardsInPlaceOfTheHomeScreenAndBackBringsItBack)
{
    ServerProcess server(ServerOptions());
    GameUi game(Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("PlayButton");
        EXPECT_FALSE(game.ui.IsShown("HomeMain"));
        EXPECT_FALSE(game.ui.IsShown("HomeMenu"));
        EXPECT_TRUE(game.ui.IsShown("StageScreen"));
        EXPECT_FALSE(game.ui.IsShown("ZoomObject")) << "no challenge: no zoom";
        // A new player has no stage stored yet and starts on the first card.
        EXPECT_EQ(Carousel(game).Index(), 0);
        EXPECT_EQ(game.ui.Text("Card0/Name"), "Air & Sky");
        EXPECT_EQ(game.ui.Text("Card0/Time"), "20.0 seconds");
        EXPECT_EQ(game.ui.Text("Card0/EntryFee"), "Entry Fee: 50");
        EXPECT_EQ(game.ui.Text("Card0/Prize"), "Prize: 100");
        // The last of 18 cards. Its text can be read although the carousel rests on the first.
        EXPECT_EQ(game.ui.Text("Card17/Name"), "Arena 18");
        EXPECT_EQ(game.ui.Text("Card17/Prize"), "Prize: 10,000");
        EXPECT_EQ(game.ui.Text("StageScreen/Gold/Amount"), "1,000");

        co_await SwipeToNext(game);
        // Leaving is what stores the index; the swipe before it has moved the carousel to card 1.
        co_await game.ui.Tap("BackButton");
        EXPECT_TRUE(game.ui.IsShown("HomeMain"));
        EXPECT_TRUE(game.ui.IsShown("HomeMenu"));
        EXPECT_FALSE(game.ui.IsShown("StageScreen"));
        EXPECT_EQ(game.Get<core::LocalStoreController>().LastStageIndex(), 1) << "the card shown is remembered";
        co_await game.ui.Tap("PlayButton");
        EXPECT_EQ(Carousel(game).Index(), 1);
    });
}

TEST(UIStageScreen, GoldEqualToTheFeeOpensTheShopAndOneMoreStartsMatchmaking)
{
    ServerProcess server(ServerOptions());
    GameUi game(Against(server));
    // Made before the first tap, so the counts below cover the whole run.
    testing::ControlEvents events(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("PlayButton");
        // Exactly card 0's entry fee of 50, which does not suffice: the gold has to be above the
        // fee.
        testing::ShowGold(game, 50);
        co_await game.ui.Tap("Card0/Preview");
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 1);
        EXPECT_EQ(game.State(), GameState::Menu);
        EXPECT_TRUE(game.ui.IsShown("StageScreen")) << "the stage screen stays open";
        // Closing fires the same toggle as opening, which is why the count is 2 at the end and not
        // 1.
        co_await testing::CloseGoldShop(game);

        testing::ShowGold(game, 51);
        co_await game.ui.Tap("Card0/Preview");
        co_await game.UntilState(GameState::MatchMaking);
        // Still 2, so the second tap did not touch the shop.
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 2) << "opened once, closed once";
    });
}

TEST(UIStageScreen, AStoredStageBeyondTheCardsOpensOnTheNearestCard)
{
    const struct {
        int stored;
        // The cards run from 0 to 17, so 99 ends on 17 and -4 on 0.
        int shown;
    } cases[] = {{99, 17}, {-4, 0}};
    for (const auto& c : cases) {
        ServerProcess server(ServerOptions());
        GameUi game(Against(server));
        game.ui.Run([&]() -> Task {
            co_await testing::UntilHome(game);
            // Written before Play is tapped, because the screen takes the stored index when it
            // opens.
            game.Get<core::LocalStoreController>().SetLastStageIndex(c.stored);
            co_await game.ui.Tap("PlayButton");
            co_await game.ui.Seconds(1);
            EXPECT_EQ(Carousel(game).Index(), c.shown) << c.stored;
            // The real position is checked as well as the index, so the carousel must truly stand
            // on the card and not hang beyond the end.
            EXPECT_FLOAT_EQ(Carousel(game).IndexReal(), static_cast<float>(c.shown)) << c.stored;
            co_await game.ui.Tap("BackButton");
            // Back stores the index of the card shown, which replaces the value out of range.
            EXPECT_EQ(game.Get<core::LocalStoreController>().LastStageIndex(), c.shown);
        });
    }
}

// Records the challenges the stage screen asks for.
struct Challenges final : IChallengeStarter {
    // Just notes the stage and the friend's id and sends nothing, so a test can compare the calls
    // exactly.
    void SendChallenge(int stage, const std::string& friendId) override { sent.push_back({stage, friendId}); }
    std::vector<std::pair<int, std::string>> sent;
};

TEST(UIStageScreen, AChallengeShowsTheZoomAndSendsTheChallengeAndANormalOpeningAfterItDoesNot)
{
    ServerProcess server(ServerOptions());
    GameUi game(Against(server));
    Challenges challenges;
    auto& bus = game.Get<core::SignalBus>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        // The friend's id travels with the opening event, and the screen has to keep it until a
        // card is tapped.
        bus.Fire(core::UIOpenStageSelection::Challenge("friend-7"));
        co_await game.ui.Frames(1);
        auto* screen = game.ui.Find("StageScreen").GetComponent<UIStageScreen>();
        // Set before the card is tapped, so that the challenge ends up in the recorder.
        screen->SetChallenges(&challenges);
        EXPECT_TRUE(game.ui.IsShown("ZoomObject"));
        EXPECT_FALSE(game.ui.IsShown("HomeMain"));
        co_await game.ui.Tap("Card0/Preview");
        EXPECT_EQ(challenges.sent, (std::vector<std::pair<int, std::string>>{{0, "friend-7"}}));
        EXPECT_EQ(game.State(), GameState::Menu) << "a challenge starts no search";

        co_await game.ui.Tap("BackButton");
        // An ordinary opening, which has to drop the friend of the last one: the zoom is gone and
        // the same tap now starts a search.
        co_await game.ui.Tap("PlayButton");
        EXPECT_FALSE(game.ui.IsShown("ZoomObject"));
        co_await game.ui.Tap("Card0/Preview");
        co_await game.UntilState(GameState::MatchMaking);
        // Still the one from before, so the second tap sent no further challenge.
        EXPECT_EQ(challenges.sent.size(), 1u);
    });
}

TEST(UIStageScreen, AfterAMatchTheMenuOpensOnTheStageSelectionAtTheStagePlayed)
{
    ServerProcess server(ServerOptions());
    GameUi game(Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("PlayButton");
        co_await SwipeToNext(game);
        co_await SwipeToNext(game);
        EXPECT_EQ(Carousel(game).Index(), 2);
        co_await game.ui.Tap("Card2/Preview");
        // The player has to be searching before the rival asks, so that the rival's own poll
        // already finds an opponent.
        co_await game.ui.Until([&] { return game.Get<match::MatchMaking>().IsPolling(); }, "the search");
        EXPECT_EQ(game.Get<match::model::MatchMaking>().CurrentStage, 2);

        Opponent rival(server, "Rival");
        // Stage 2 again, the one the player is searching on. An answer that is not empty means the
        // two are paired.
        EXPECT_FALSE(rival.Poll(2).empty());
        // The game learns of the pairing from its own next poll, so one full interval has to pass.
        co_await game.ui.Seconds(match::MatchMaking::PollIntervalSeconds);
        co_await game.UntilState(GameState::InGame);
        co_await game.UntilScreen("InGame"); // built at the end of the frame that entered the state
        auto& serverGame = game.SceneGet<match::model::ServerGameInfo>();
        // The scene can be up before the match's record has arrived; an empty id marks that gap.
        co_await game.ui.Until([&] { return !serverGame.GameInfo.gameid.empty(); }, "the match's record");
        server.Advance(std::chrono::seconds(2));
        // A move each, so that giving up is a win and not a match called off.
        const auto device = "/user/" + core::LocalStoreController::UniqueUserId();
        // Sent straight to the server under the player's own id and session token, so the move
        // counts as the player's without playing it in the scene.
        EXPECT_EQ(server.Http("GET", device + "/game/move?v=0", "", core::LocalStoreController::SessionToken()).status,
                  200);
        EXPECT_EQ(rival.Move(1), 200);
        // The rival gives up on the server alone; the game has to find out and reach GameOver by
        // itself.
        EXPECT_EQ(rival.GiveUp(), 200);
        co_await game.UntilState(GameState::GameOver);
        co_await game.ui.UntilShown("QuitButton");
        co_await game.ui.Tap("QuitButton");
        co_await game.UntilState(GameState::Menu);
        // The state changes before the screen is built, so both are waited for, and then the
        // button that is tapped below.
        co_await game.UntilScreen("MainMenu");
        co_await game.ui.UntilShown("BackButton");
        EXPECT_TRUE(game.ui.IsShown("StageScreen")) << "the stage selection opens by itself";
        EXPECT_FALSE(game.ui.IsShown("HomeMain"));
        // Card 2 was the stage played, and the carousel stands on it without a swipe in the new
        // menu.
        EXPECT_EQ(Carousel(game).Index(), 2);
        EXPECT_FLOAT_EQ(Carousel(game).IndexReal(), 2.0f);

        // Back works in the first frame after the one that showed it.
        co_await game.ui.Tap("BackButton");
        EXPECT_FALSE(game.ui.IsShown("StageScreen"));
        EXPECT_TRUE(game.ui.IsShown("HomeMain"));
    });
}

} // namespace
} // namespace quadlo::ui
