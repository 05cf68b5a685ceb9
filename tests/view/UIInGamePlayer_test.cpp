/*
 * Checks the two player badges shown during a match: name and flag, the tap that opens the
 * opponent's profile, and the size that marks whose turn it is. Badges puts the badge and its turn
 * component on the same node, so the scale read from a badge is the one the turn component sets.
 * Names and flags are taken again from the profile models when the matching change event fires,
 * while the size follows the turn model as time is stepped.
 */
#include "view/UIInGamePlayer.h"

#include "tests/view/HudFixture.h"
#include "ui/UIFlag.h"
#include "view/UIInGamePlayerTurn.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::view {
namespace {

using match::model::PlayerSide;
using testing::Hud;

struct Badges {
    explicit Badges(Hud& hud)
    {
        for (auto side : {PlayerSide::Local, PlayerSide::Other}) {
            engine::Node& node = hud.Box(side == PlayerSide::Local ? "LocalPlayer" : "OtherPlayer");
            // The badges are placed apart, a quarter and three quarters across, so that a tap on
            // one does not land on the other.
            node.GetComponent<engine::ui::Element>()->Place({side == PlayerSide::Local ? 0.25f : 0.75f, 0.9f}, {0, 0},
                                                            {400, 150});
            auto& flag = hud.Box("Flag", &node).AddComponent<ui::UIFlag>();
            flag.target = flag.GetNode().GetComponent<engine::ui::Image>();
            flag.fallback = {"flag/unknown"};
            // The keys are lower case, yet the first test sets DE and gets de, so the lookup takes
            // either case; an empty country gives the fallback.
            flag.flags = {{"de"}, {"fr"}};
            auto& badge = node.AddComponent<UIInGamePlayer>();
            badge.PlayerType = side;
            badge.Name = &hud.Text("Name", &node);
            badge.Flag = &flag;
            badge.Init(hud.bus, hud.profile, hud.other);
            auto& turn = node.AddComponent<UIInGamePlayerTurn>();
            turn.PlayerType = side;
            // Linear, so that half the time of the tween is also half the way in scale and the
            // midpoint can be checked.
            turn.ScaleEasing = engine::anim::Ease::Linear;
            turn.Init(hud.bus, hud.turn, hud.gameOver);
            (side == PlayerSide::Local ? local : other) = &badge;
        }
    }
    std::string Name(UIInGamePlayer* badge) const { return badge->Name->Text(); }
    std::string Flag(UIInGamePlayer* badge) const { return badge->Flag->target->Picture().name; }
    float Scale(UIInGamePlayer* badge) const { return badge->GetNode().LocalScale().x; }

    UIInGamePlayer* local = nullptr;
    UIInGamePlayer* other = nullptr;
};

TEST(UIInGamePlayer, EachBadgeShowsItsPlayersNameAndFlag)
{
    Hud hud;
    hud.profile.Nick = "Me";
    hud.profile.Country = "DE";
    hud.other.Nick = "Rival";
    hud.other.Country = "";
    Badges badges(hud);
    hud.Frame();
    EXPECT_EQ(badges.Name(badges.local), "Me");
    EXPECT_EQ(badges.Flag(badges.local), "de");
    EXPECT_EQ(badges.Name(badges.other), "Rival");
    EXPECT_EQ(badges.Flag(badges.other), "flag/unknown");

    hud.other.Nick = "Renamed";
    hud.other.Country = "fr";
    hud.Fire(core::ModelChange(core::ModelChange::Kind::OtherProfile));
    EXPECT_EQ(badges.Name(badges.other), "Renamed");
    EXPECT_EQ(badges.Flag(badges.other), "fr");
    hud.profile.Nick = "Me again";
    // The nickname has already changed in the model, so the old name still shown proves that a
    // Stage event does not refresh the badge.
    hud.Fire(core::ModelChange(core::ModelChange::Kind::Stage));
    EXPECT_EQ(badges.Name(badges.local), "Me") << "other changes leave the badge";
    hud.Fire(core::ModelChange(core::ModelChange::Kind::Profile));
    EXPECT_EQ(badges.Name(badges.local), "Me again");
}

// A nickname is the other player's own text: what looks like markup in it is shown as written,
// never drawn as a giant, invisible or broken name over the match.
TEST(UIInGamePlayer, ANicknameThatLooksLikeMarkupIsShownAsWritten)
{
    for (const std::string nick : {"<size=400>Huge", "<color=#00000000>Ghost", "Two<br>Lines", "<b>Bold</b>"}) {
        SCOPED_TRACE(nick);
        Hud hud;
        hud.other.Nick = nick;
        Badges badges(hud);
        hud.Frame();
        EXPECT_EQ(badges.other->Name->PlainText(), nick);
        // Rich text must be off as well, since that is what makes the label draw tags as plain
        // characters.
        EXPECT_FALSE(badges.other->Name->RichText());
    }
}

TEST(UIInGamePlayer, TappingTheOpponentsBadgeOpensItsProfile)
{
    Hud hud;
    Badges badges(hud);
    hud.Frame();
    // The local badge goes first and must raise nothing, so the count of 1 that follows belongs to
    // the opponent's badge alone.
    hud.Tap(badges.local->GetNode());
    EXPECT_EQ(hud.Count(core::UIControlEvent::Kind::ToggleOtherProfile), 0);
    hud.Tap(badges.other->GetNode());
    EXPECT_EQ(hud.Count(core::UIControlEvent::Kind::ToggleOtherProfile), 1);
}

TEST(UIInGamePlayerTurn, TheSideAtTurnGrowsAndBothAreFullSizeAtTheEnd)
{
    Hud hud;
    Badges badges(hud);
    hud.Match(-1, 20, 0);
    hud.Run(0.25);
    EXPECT_FLOAT_EQ(badges.Scale(badges.local), 1.0f);
    EXPECT_FLOAT_EQ(badges.Scale(badges.other), 0.5f);

    hud.Match(-1, 20, 1); // the opponent's turn
    hud.Run(0.1);
    // The scale goes from 1.0 to 0.5 in about 0.2 s, so 0.1 s gives 0.75; one frame of a sixtieth
    // moves it by about 0.04, which the tolerance of 0.06 covers.
    EXPECT_NEAR(badges.Scale(badges.local), 0.75f, 0.06f) << "half way through the tween";
    hud.Run(0.15);
    EXPECT_FLOAT_EQ(badges.Scale(badges.local), 0.5f);
    EXPECT_FLOAT_EQ(badges.Scale(badges.other), 1.0f);

    hud.gameOver.IsGameOver = true;
    hud.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowGameOver));
    hud.Run(0.25);
    EXPECT_FLOAT_EQ(badges.Scale(badges.local), 1.0f);
    EXPECT_FLOAT_EQ(badges.Scale(badges.other), 1.0f);
}

} // namespace
} // namespace quadlo::view
