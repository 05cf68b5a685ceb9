#include "view/UIGameOver.h"

#include "tests/view/HudFixture.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using Outcome = match::model::GameOver::LocalPlayerInfo;
using testing::Hud;

struct Result {
    explicit Result(Hud& hud)
    {
        engine::Node& node = hud.Box("GameOver");
        overlay = &node.AddComponent<UIGameOver>();
        overlay->buttonWin = &hud.Box("Win", &node);
        overlay->ButtonPlayerLeft = &hud.Box("PlayerLeft", &node);
        overlay->buttonLoose = &hud.Box("Loose", &node);
        overlay->buttonDraw = &hud.Box("Draw", &node);
        overlay->ButtonPlayerLeft->SetActive(false);
        overlay->Duration = 3;
        overlay->Init(hud.bus, hud.time, hud.gameOver, hud.sounds);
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
    for (int i = 0; i < 179; ++i)
        hud.Frame();
    EXPECT_TRUE(hud.commands.empty());
    hud.Frame();
    hud.Frame();
    EXPECT_EQ(hud.commands, std::vector<core::StateCmd>{core::StateCmd::LeaveGame}) << "the first frame after 3 s";
    EXPECT_FALSE(result.Visible());
    hud.Run(5);
    EXPECT_EQ(hud.commands.size(), 1u);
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
    hud.Run(4);
    EXPECT_TRUE(hud.commands.empty());
}

} // namespace
} // namespace quadlo::view
