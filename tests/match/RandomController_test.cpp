/*
 * Checks that the match's random numbers depend on nothing but the seed and the number of draws.
 * RandomController keeps its progress in a GameRandom passed to it, so copying that state saves
 * the sequence and another controller can go on from it. The tests compare whole sequences and,
 * where it matters, the state left behind.
 */
#include "match/RandomController.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::match {
namespace {

// Draws count values in order and moves the state on. The upper bound is exclusive, so the
// defaults give 0 to 3.
std::vector<int> Draw(RandomController& random, int count, int min = 0, int max = 4)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.Range(min, max));
    return values;
}

TEST(RandomController, TheSameSeedGivesTheSameSequenceOnTwoDevices)
{
    for (int seed : {0, 1, 1733155200, -1}) {
        model::GameRandom stateA, stateB;
        RandomController a(stateA), b(stateB);
        a.Init(seed);
        b.Init(seed);
        EXPECT_EQ(Draw(a, 64), Draw(b, 64)) << seed;
        EXPECT_EQ(Draw(a, 16, -1000, 1000), Draw(b, 16, -1000, 1000)) << seed;
        // Equal states mean that later draws agree as well, not just the 80 compared here.
        EXPECT_EQ(stateA.State, stateB.State);
    }
}

// Devices of different builds must agree, so the sequence of a seed is part of the protocol.
TEST(RandomController, SequencesAreFixedAcrossBuilds)
{
    model::GameRandom state;
    RandomController random(state);
    random.Init(0);
    // Changing the generator, the seeding or the way a draw is fitted into its range breaks these
    // numbers, and with them play between devices of different builds.
    EXPECT_EQ(Draw(random, 12), (std::vector<int>{3, 2, 2, 3, 1, 1, 3, 2, 2, 2, 3, 0}));
    random.Init(1733155200);
    EXPECT_EQ(Draw(random, 12, 0, 1000), (std::vector<int>{719, 425, 49, 886, 526, 262, 980, 547, 294, 836, 229, 505}));
}

TEST(RandomController, ASavedStateContinuesTheSameSequence)
{
    model::GameRandom state;
    RandomController random(state);
    random.Init(42);
    Draw(random, 5);
    // A copy, so the 20 draws on the next line move state but not saved.
    const model::GameRandom saved = state;
    const auto expected = Draw(random, 20);

    model::GameRandom restored = saved;
    RandomController other(restored);
    EXPECT_EQ(Draw(other, 20), expected);
}

TEST(RandomController, SeedZeroIsUsableAndIsWhereTheModelStarts)
{
    model::GameRandom fresh;
    model::GameRandom seeded;
    // The controller is a temporary; the seeded state stays behind in the model.
    RandomController(seeded).Init(0);
    EXPECT_EQ(fresh.State, seeded.State);
    EXPECT_NE(fresh.State, (engine::Random::State{0, 0, 0, 0}));
    RandomController random(fresh);
    EXPECT_NO_THROW(Draw(random, 3));
}

TEST(RandomController, DrawsStayInTheirRange)
{
    model::GameRandom state;
    RandomController random(state);
    random.Init(7);
    std::vector<int> seen(4, 0);
    // at() throws for a value outside 0 to 3, so this also checks the range. With 400 draws about
    // 100 of each value are expected, and the fixed seed gives the same counts on each run.
    for (int value : Draw(random, 400))
        ++seen.at(value);
    for (int count : seen)
        EXPECT_GT(count, 50);

    const auto before = state.State;
    // With nothing to choose from the lower bound comes back, so Range(5, 2) is 5. The state must
    // not move, or such a call would shift the draws that follow.
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(state.State, before) << "an empty range draws nothing";
}

} // namespace
} // namespace quadlo::match
