/*
 * Pins down the exact numbers the generator yields from given states and seeds, how integer ranges
 * and floats are derived from them, and which calls leave the state untouched. The expected
 * sequences are fixed data: a change to the algorithm, the seeding or the mapping to a range
 * breaks them even if the new numbers are just as random. Saving a state and setting it again, in
 * the same object or another, must continue the sequence.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <stdexcept>
#include <vector>

namespace quadlo::engine {
namespace {

// Takes the generator by reference and moves it on by n draws, so a second call continues where
// the first ended.
std::vector<std::uint32_t> Draw(Random& random, int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.NextU32());
    return out;
}

TEST(Random, MatchesTheReferenceGeneratorFromAKnownState)
{
    Random random;
    random.SetState({1, 2, 3, 4});
    // The first value follows xoshiro128**: the second word 2 times 5 is 10, rotated left by 7 is
    // 1280, times 9 is 11520. That word then becomes 2 ^ 3 ^ 1 = 0, hence the 0 that follows.
    EXPECT_EQ(
        Draw(random, 8),
        (std::vector<std::uint32_t>{11520, 0, 5927040, 70819200, 2031721883, 1637235492, 1287239034, 3734860849}));
}

TEST(Random, SeedsThroughSplitMix)
{
    struct Case {
        std::uint64_t seed;
        Random::State state;
        std::vector<std::uint32_t> first;
    };
    // Two 64-bit outputs fill the four words, low half first: seed 0 gives 0xe220a8397b1dcdaf,
    // stored as 0x7b1dcdaf and 0xe220a839.
    const Case cases[] = {
        {0,
         {0x7b1dcdaf, 0xe220a839, 0xa1b965f4, 0x6e789e6a},
         {3737715805, 2584255861, 2876756834, 3286328325, 1553311962, 1625202774}},
        {42,
         {0x2feb6e95, 0xbdd73226, 0xb266f103, 0x28efe333},
         {1776835114, 4165204688, 17111135, 2317295270, 2792088233, 2554630222}},
        {0x123456789abcdef0,
         {0x45ce50e8, 0x161922c6, 0xa1697b60, 0xad760caf},
         {898525423, 3016842830, 1322139323, 1869180189, 1713537820, 2098576141}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        EXPECT_EQ(random.GetState(), c.state) << c.seed;
        EXPECT_EQ(Draw(random, 6), c.first) << c.seed;
    }
}

TEST(Random, MatchSequenceOfQuarterTurnsForSeedZero)
{
    // The field view draws Range(0, 4) once per cube from a seed; all devices must agree.
    Random random(std::uint32_t{0});
    std::vector<int> draws;
    for (int i = 0; i < 12; ++i)
        draws.push_back(random.Range(0, 4));
    // Ranges scale the whole 32-bit draw instead of taking a remainder: 3737715805 * 4 / 2^32 is
    // 3.48, cut to 3, and 2584255861 gives 2.41, cut to 2.
    EXPECT_EQ(draws, (std::vector<int>{3, 2, 2, 3, 1, 1, 3, 2, 2, 2, 3, 0}));

    Random other(1234);
    std::vector<int> signedDraws;
    for (int i = 0; i < 10; ++i)
        signedDraws.push_back(other.Range(-5, 5));
    EXPECT_EQ(signedDraws, (std::vector<int>{1, 0, -5, -2, -3, 3, 3, -2, 1, 2}));
}

TEST(Random, RestoredStateContinuesTheSameSequence)
{
    Random random(99);
    // Moves away from the freshly seeded state, so the saved one lies within a sequence.
    random.Range(0, 10);
    const Random::State saved = random.GetState();
    const auto expected = Draw(random, 5);

    random.Seed(7); // other users in between
    random.Range(0, 1000);
    random.SetState(saved);
    EXPECT_EQ(Draw(random, 5), expected);

    Random copy;
    copy.SetState(saved);
    EXPECT_EQ(Draw(copy, 5), expected);
}

TEST(Random, RefusesTheAllZeroState)
{
    Random random(5);
    const Random::State before = random.GetState();
    // Shifts and xors turn four zero words into zeros again, so the generator would be stuck. The
    // refusal must leave the old state in place.
    EXPECT_THROW(random.SetState({0, 0, 0, 0}), std::invalid_argument);
    EXPECT_EQ(random.GetState(), before);
}

TEST(Random, IntegerRangesStayInsideTheirBounds)
{
    struct Case {
        int min;
        int max;
    };
    // The maximum is exclusive, so {0, 1} can only give 0. From INT_MIN to INT_MAX the width no
    // longer fits an int.
    const Case cases[] = {
        {0, 1},      {0, 4}, {-3, 3}, {-10, -5}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1},
        {0, INT_MAX}};
    Random random(2024);
    for (const Case& c : cases)
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
        }
}

TEST(Random, EmptyRangesGiveTheirMinimumWithoutDrawing)
{
    Random random(3);
    const Random::State before = random.GetState();
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    // An empty range uses up no draw, so later numbers do not shift.
    EXPECT_EQ(random.GetState(), before);
}

TEST(Random, SmallRangesAreEvenlyHit)
{
    Random random(11);
    std::array<int, 7> counts{};
    const int draws = 70000;
    for (int i = 0; i < draws; ++i)
        ++counts[random.Range(0, 7)];
    for (int count : counts) {
        // Each count should be near 10000, with 9500 and 10500 as limits. The spread is about 93
        // and the seed is fixed, so the result does not vary between runs.
        EXPECT_GT(count, draws / 7 * 95 / 100);
        EXPECT_LT(count, draws / 7 * 105 / 100);
    }
}

TEST(Random, FloatsComeFromTheTop24Bits)
{
    Random random(7);
    EXPECT_FLOAT_EQ(random.Float01(), 0.4193505048751831f);
    EXPECT_FLOAT_EQ(random.Float01(), 0.3618946671485901f);

    for (int i = 0; i < 10000; ++i) {
        const float unit = random.Float01();
        // A float holds 24 significant bits, so the largest value, (2^24 - 1) / 2^24, stays below
        // 1 without rounding up.
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float spin = random.Range(1.0f, 1.2f);
        ASSERT_GE(spin, 1.0f);
        ASSERT_LT(spin, 1.2f);
    }
}

} // namespace
} // namespace quadlo::engine
