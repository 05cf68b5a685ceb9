/*
 * Checks how key presses and releases become camera movement and drops. Arrow state is kept in
 * CamControls and turned into motion as time runs, while the down arrow acts on the press itself.
 */
#include "match/GameKeys.h"

#include "tests/match/MatchFixture.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

using engine::ui::Key;
using fixture::MatchScene;

TEST(GameKeys, HeldArrowsTurnTheCameraAtTheKeyRate)
{
    MatchScene match(MatchScene::Flat(7, 6));
    auto& cam = match.Get<model::Cam>();
    cam.KeyMoveRate = 0.6f;
    match.Key(Key::Right, true);
    EXPECT_EQ(match.Get<model::CamControls>().CurrentKey, model::CamKey::Right);
    const float start = cam.CurrentPos;
    match.Run(0.5);
    EXPECT_NEAR(cam.CurrentPos - start, 0.3f, 1e-4) << "0.6 of the sweep per second";
    EXPECT_EQ(match.Get<model::Selection>().CurrentColumn(), 2);

    match.Key(Key::Left, true);
    EXPECT_EQ(match.Get<model::CamControls>().CurrentKey, model::CamKey::Right) << "right wins when both are held";
    match.Key(Key::Right, false);
    EXPECT_EQ(match.Get<model::CamControls>().CurrentKey, model::CamKey::Left);
    // One second to the left is worth 0.6, twice the distance just gained, so the position is held
    // at 0 and does not go negative.
    match.Run(1);
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.0f) << "a flat field stops at its end";
    match.Key(Key::Left, false);
    EXPECT_EQ(match.Get<model::CamControls>().CurrentKey, model::CamKey::None);
}

TEST(GameKeys, TheDownArrowDropsOncePerPress)
{
    MatchScene match(MatchScene::Flat(7, 6));
    match.Aim(4);
    // The aim has to rest before a drop is accepted.
    match.Run(0.35);
    match.Key(Key::Down, true);
    ASSERT_EQ(match.added.size(), 1u);
    EXPECT_EQ(match.added[0].move.column, 4);
    match.Run(1);
    EXPECT_EQ(match.added.size(), 1u) << "holding the key drops nothing more";
    // A release is needed between two drops.
    match.Key(Key::Down, false);
    match.Key(Key::Down, true);
    EXPECT_EQ(match.added.size(), 2u);
}

} // namespace
} // namespace quadlo::match
