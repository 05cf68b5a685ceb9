/*
 * Checks how a spinner turns its node in a frame: the angle is speed times frame time, and the
 * chosen space decides on which side the step is multiplied. Rotations are compared with SameTurn,
 * which accepts a quaternion and its negative as the same turn.
 */
#include "view/Spinner.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "tests/view/TestFields.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::Frame;
using fixtures::SameTurn;
using fixtures::Yaw;

// A quarter turn about x, far enough from rest that turning about the node's own y axis and the
// world's y axis give clearly different results.
const glm::quat Tilt = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));

TEST(Spinner, ItTurnsBySpeedTimesFrameTimeAboutItsOwnOrTheWorldsAxes)
{
    struct Case {
        const char* name;
        Space space;
        glm::quat expected;
    };
    // Tipped forward, then half a second at 90 degrees a second about y.
    const Case cases[] = {
        {"own axes", Space::Self, Tilt * Yaw(45)},
        {"world axes", Space::World, Yaw(45) * Tilt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node node("Spun");
        node.SetLocalRotation(Tilt);
        Spinner spinner({0, 90, 0}, c.space);
        node.AddComponent<Spinner>(spinner).Update(Frame(0.5));
        EXPECT_TRUE(SameTurn(node.LocalRotation(), c.expected));
    }
}

TEST(Spinner, ItTurnsAboutZThenXThenY)
{
    engine::Node node("Spun");
    node.AddComponent<Spinner>(glm::vec3(90, 90, 90), Space::Self).Update(Frame(1.0));
    // The rightmost factor acts first, so this is z, then x, then y. The x axis goes to y, then to
    // z, then back to x.
    const glm::quat expected = Yaw(90) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)) *
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_TRUE(SameTurn(node.LocalRotation(), expected));
}

} // namespace
} // namespace quadlo::view
