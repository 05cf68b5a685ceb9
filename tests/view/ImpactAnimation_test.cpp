/*
 * Fires MoveAdded on a field scene's bus and follows the "shake" animation on the Board node
 * through a start, a restart in mid-shake and its end.
 */
#include "view/ImpactAnimation.h"

#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "tests/view/FieldSceneFixture.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;

TEST(ImpactAnimation, EveryLandingShakesTheBoardAnew)
{
    FieldScene s(0);
    engine::Node& board = s.Find("Board");
    auto& shake = *board.GetComponent<engine::anim::Animation>();
    EXPECT_FALSE(shake.IsPlaying());

    // Local or remote, animated or not: every move that lands shakes.
    s.Bus().Fire(core::MoveAdded{true, {1, 3}, 0});
    EXPECT_TRUE(shake.IsPlaying("shake"));
    s.Run(0.1);
    EXPECT_NE(board.LocalPosition(), glm::vec3(0.0f)) << "the board is moved while it shakes";
    s.Bus().Fire(core::MoveAdded{false, {0, 3}, 1});
    // No frame runs between the Fire and this check, so the time set back by the signal is still
    // exactly zero, although 0.1 s of the first shake had been played.
    EXPECT_DOUBLE_EQ(shake.State("shake")->Time(), 0.0) << "a landing during a shake starts it again";
    s.Run(0.5);
    EXPECT_FALSE(shake.IsPlaying());
    EXPECT_EQ(board.LocalPosition(), glm::vec3(0.0f)) << "and it comes to rest where it stood";
}

} // namespace
} // namespace quadlo::view
