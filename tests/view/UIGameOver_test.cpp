/*
 * Checks the result overlay at the end of a match: which element it shows, when it sounds the win
 * and when it asks to leave the game. Except where a server match is really played, the tests fill
 * the game-over model first and then fire ShowGameOver, because the event itself carries no
 * outcome. The time to leave runs from that event in a local match but from the server's own end
 * in a server match, and a result that is taken back must cancel it.
 */
#include "view/UIGameOver.h"

#include "tests/view/HudFixture.h"
#include "tests/view/OnlineHudFixture.h"
#include "view/UIInGameMenuButton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>

namespace quadlo::view {
namespace {

using Outcome = match::model::GameOver::LocalPlayerInfo;
using testing::Hud;
using testing::OnlineHud;

struct Result {
    explicit Result(Hud& hud)
    {
        engine::Node& node = hud.Box("GameOver");
        overlay = &node.AddComponent<UIGameOver>();
        overlay->buttonWin = &hud.Box("Win", &node);
        overlay->ButtonPlayerLeft = &hud.Box("PlayerLeft", &node);
        overlay->buttonLoose = &hud.Box("Loose", &node);
        overlay->buttonDraw = &hud.Box("Draw", &node);
        // Hidden by hand before Init, so the check for 0000 before the end does not rest on Init
        // hiding this one.
        overlay->ButtonPlayerLeft->SetActive(false);
        overlay->Duration = 3;
        overlay->Init(hud.bus, hud.time, hud.gameOver, hud.serverGame, hud.sounds);
    }
    // The result elements shown, as "Win PlayerLeft Loose Draw" flags: "1000" shows the win.
    std::string Shown() const
    {
        std::string out;
        for (auto* n : {overlay->buttonWin, overlay->ButtonPlayerLeft, overlay->buttonLoose, overlay->buttonDraw})
            out += n->ActiveSelf() ? '1' : '0';
        return out;
    }
    bool Visible() const { return overlay->GetNode().ActiveSelf(); }

    UIGameOver* overlay = nullptr;
};

TEST(UIGameOver, ShowsTheOutcomeAndPlaysTheWinSoundOnlyForAWin)
{
    struct Case {
        Outcome outcome;
        bool gaveUp;
        const char* shown;
        int winSounds;
    };
    // A win by the opponent giving up shows PlayerLeft in place of Win yet still sounds as a win;
    // None opens the overlay with no element at all.
    const Case cases[] = {
        {Outcome::Win, false, "1000", 1},  {Outcome::Win, true, "0100", 1},   {Outcome::Loose, false, "0010", 0},
        {Outcome::Draw, false, "0001", 0}, {Outcome::None, false, "0000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Hud hud;
        Result result(hud);
        EXPECT_FALSE(result.Visible());
        EXPECT_EQ(result.Shown(), "0000") << "nothing before the end";
        hud.gameOver.IsGameOver = true;
        hud.gameOver.LocalPlayer = c.outcome;
        hud.gameOver.OpponentGaveUp = c.gaveUp;
        hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
        EXPECT_TRUE(result.Visible());
        EXPECT_EQ(result.Shown(), c.shown);
        EXPECT_EQ(hud.audio.PlayCount(engine::Clip::Win), c.winSounds);
        EXPECT_EQ(hud.audio.Requests().size(), static_cast<std::size_t>(c.winSounds)) << "and no other sound";
    }
}

TEST(UIGameOver, LeavesTheMatchOnceAfterItsDuration)
{
    Hud hud;
    Result result(hud);
    hud.Frame();
    hud.gameOver.IsGameOver = true;
    hud.gameOver.LocalPlayer = Outcome::Loose;
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    // 179 frames of a sixtieth come to about 2.98 s, just short of Duration; the two frames after
    // the check bring it to about 3.02 s.
    for (int i = 0; i < 179; ++i)
        hud.Frame();
    EXPECT_TRUE(hud.commands.empty());
    hud.Frame();
    hud.Frame();
    EXPECT_EQ(hud.commands, std::vector<core::StateCmd>{core::StateCmd::LeaveGame}) << "the first frame after 3 s";
    EXPECT_FALSE(result.Visible());
    // Another 5 s would fit a whole Duration, so a countdown that started again would show as a
    // second command.
    hud.Run(5);
    EXPECT_EQ(hud.commands.size(), 1u);
}

TEST(UIGameOver, InAServerMatchTheTimeToLeaveStartsWithTheServersEnd)
{
    Hud hud;
    Result result(hud);
    hud.Match(-1);
    hud.gameOver.IsGameOver = true;
    hud.gameOver.LocalPlayer = Outcome::Win;
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    hud.Run(10);
    EXPECT_TRUE(hud.commands.empty()) << "the server may still refuse the winning drop";
    EXPECT_TRUE(result.Visible());
    EXPECT_EQ(result.Shown(), "1000");
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver)); // the board was replayed
    EXPECT_EQ(hud.audio.PlayCount(engine::Clip::Win), 1) << "the result shown is not sounded again";

    // The server's record now reports the end and the 3 s count from here: 2.9 s is too early, 3.1
    // s is enough. The 10 s already spent do not count.
    hud.serverGame.GameInfo.gameover = {0, true, false, false, {{0, 0}, 4, 1}};
    hud.Fire(core::ModelChange(core::ModelChange::Kind::ServerGameInfo));
    hud.Run(2.9);
    EXPECT_TRUE(hud.commands.empty());
    hud.Run(0.2);
    EXPECT_EQ(hud.commands, std::vector<core::StateCmd>{core::StateCmd::LeaveGame});
}

TEST(UIGameOver, AWinningDropTheServerRefusesTakesTheResultBackAndTheMenuButtonReturns)
{
    OnlineHud hud;
    auto& s = hud.scene;
    engine::Node& node = hud.Box("GameOver");
    auto& overlay = node.AddComponent<UIGameOver>();
    overlay.buttonWin = &hud.Box("Win", &node);
    overlay.Init(hud.bus, hud.app.device.loop.GetTime(), s.gameOver, s.serverGame, hud.sounds);
    engine::Node& menuButton = hud.Button("MenuButton", {900, 1750});
    menuButton.AddComponent<UIInGameMenuButton>().Init(hud.bus, s.gameOver);
    hud.Run(0.1);

    // Three in a row along the bottom; the opponent stacks in column 6.
    for (int column : {0, 1, 2}) {
        // Each wait for one more move in the server's record keeps the two sides in turn; without
        // it the rival's move could be sent before the local drop has arrived. The three rounds
        // take the count from 0 to 6.
        const std::size_t before = s.serverGame.GameInfo.moves.size();
        s.Drop(column);
        ASSERT_TRUE(hud.match.UntilMoves(before + 1));
        ASSERT_EQ(hud.match.rival.Move(6), 200);
        ASSERT_TRUE(hud.match.UntilMoves(before + 2));
    }
    ASSERT_TRUE(hud.app.gameTurn.IsLocalPlayerTurn);
    // The turn ran out on the server while the device's clock lagged: the fourth comes too late.
    hud.app.server.Advance(std::chrono::seconds(25));
    // Only the server's clock was moved on, so the device still takes the turn as open and accepts
    // the drop at once.
    s.Drop(3);
    ASSERT_TRUE(s.gameOver.IsGameOver) << "four in a row on the device";
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_TRUE(overlay.buttonWin->ActiveSelf());
    EXPECT_FALSE(menuButton.ActiveSelf());

    // Six cubes are the three accepted drops of each side, so the count is back at six when the
    // local player's fourth is removed.
    ASSERT_TRUE(hud.Until([&] { return s.board.cubes.size() == 6; })) << "the server refused the drop";
    EXPECT_FALSE(s.gameOver.IsGameOver);
    EXPECT_FALSE(s.serverGame.IsGameOver());
    EXPECT_FALSE(node.ActiveSelf()) << "the result goes";
    EXPECT_TRUE(menuButton.ActiveSelf()) << "and the way to give up is back";
    hud.Run(4);
    EXPECT_TRUE(s.heard.commands.empty()) << "the match the server still runs is not left";
    EXPECT_TRUE(menuButton.ActiveSelf());
}

TEST(UIGameOver, ARecordThatIsNotOverHidesTheResult)
{
    Hud hud;
    Result result(hud);
    hud.gameOver.IsGameOver = true;
    hud.gameOver.LocalPlayer = Outcome::Draw;
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    ASSERT_TRUE(result.Visible());
    hud.gameOver.IsGameOver = false; // a rebuild from a contradicting record
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    EXPECT_FALSE(result.Visible());
    EXPECT_EQ(result.Shown(), "0000");
    // Longer than Duration, so a countdown left over from the withdrawn result would have sent
    // LeaveGame by now.
    hud.Run(4);
    EXPECT_TRUE(hud.commands.empty());
}

} // namespace
} // namespace quadlo::view
