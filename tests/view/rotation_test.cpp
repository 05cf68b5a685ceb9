#include "view/rotation.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "tests/view/TestFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quadlo::view {
namespace {

using fixtures::Yaw;

engine::Time Frame(double seconds)
{
    auto time = engine::Time::Driven();
    time.BeginFrame();
    time.Advance(seconds);
    time.BeginFrame();
    return time;
}

bool SameTurn(const glm::quat& a, const glm::quat& b)
{
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

TEST(rotation, ItTurnsAboutTheVerticalAxisThirtyDegreesASecondUnlessTold)
{
    engine::Node node("Turned");
    node.AddComponent<rotation>().Update(Frame(2.0));
    EXPECT_TRUE(SameTurn(node.LocalRotation(), Yaw(60)));
    engine::Node back("Back");
    back.AddComponent<rotation>(-10.0f, Space::World).Update(Frame(3.0));
    EXPECT_TRUE(SameTurn(back.LocalRotation(), Yaw(-30)));
}

} // namespace
} // namespace quadlo::view
