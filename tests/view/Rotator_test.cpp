/*
 * Turns twenty nodes by hand-fed frames of one second and checks that each keeps a single random
 * speed factor of at least 1 and below 1.2.
 */
#include "view/Rotator.h"

#include "engine/Node.h"
#include "engine/Random.h"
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

TEST(Rotator, EachTurnsALittleFasterThanToldByAFactorDrawnOnce)
{
    engine::Random random(42);
    std::vector<float> factors;
    for (int i = 0; i < 20; ++i) {
        engine::Node node("Turned");
        auto& rotator = node.AddComponent<Rotator>(30.0f, Space::Self);
        rotator.Init(random);
        rotator.Update(Frame(1.0));
        const float factor = rotator.RandomFactor();
        EXPECT_GE(factor, 1.0f);
        EXPECT_LT(factor, 1.2f);
        rotator.Update(Frame(1.0));
        EXPECT_EQ(rotator.RandomFactor(), factor) << "drawn once";
        // Two seconds at 30 degrees per second, times the factor: a factor of 1.1 gives 66
        // degrees.
        EXPECT_TRUE(SameTurn(node.LocalRotation(), Yaw(60.0f * factor)));
        factors.push_back(factor);
    }
    // All rotators draw from one generator, so equal extremes would mean that the factor is not
    // random at all.
    EXPECT_NE(*std::min_element(factors.begin(), factors.end()), *std::max_element(factors.begin(), factors.end()));
}

} // namespace
} // namespace quadlo::view
