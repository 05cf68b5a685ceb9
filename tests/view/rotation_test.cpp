/*
 * Checks a node's turn after a single Update: 2 s at the default speed give 60 degrees, and 3 s at
 * -10 degrees a second give -30.
 */
#include "view/rotation.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "tests/view/TestFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quadlo::view {
namespace {

using fixtures::Frame;
using fixtures::SameTurn;
using fixtures::Yaw;

TEST(rotation, ItTurnsAboutTheVerticalAxisThirtyDegreesASecondUnlessTold)
{
    engine::Node node("Turned");
    node.AddComponent<rotation>().Update(Frame(2.0));
    EXPECT_TRUE(SameTurn(node.LocalRotation(), Yaw(60)));
    engine::Node back("Back");
    // The node has no parent, so its local rotation equals its world rotation.
    back.AddComponent<rotation>(-10.0f, Space::World).Update(Frame(3.0));
    EXPECT_TRUE(SameTurn(back.LocalRotation(), Yaw(-30)));
}

} // namespace
} // namespace quadlo::view
