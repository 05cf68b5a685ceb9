/*
 * Checks that MockLogic answers with fixed neutral values, so a match run on it is not ended by
 * its rules.
 */
#include "match/MockLogic.h"

#include <gtest/gtest.h>

namespace quadlo::match {
namespace {

TEST(MockLogic, NeverDecidesAnything)
{
    MockLogic logic;
    EXPECT_EQ(logic.GetNextHeightInColumn(0), 0);
    // Column 9 gets the same answer as column 0.
    EXPECT_EQ(logic.GetNextHeightInColumn(9), 0);
    EXPECT_EQ(logic.GetRandomMove(), 0);
    const GameOverInfo info = logic.IsGameOver();
    EXPECT_FALSE(info.over);
    EXPECT_FALSE(info.full);
    EXPECT_FALSE(info.draw);
    EXPECT_EQ(info.combo, wire::Combo{});
}

} // namespace
} // namespace quadlo::match
