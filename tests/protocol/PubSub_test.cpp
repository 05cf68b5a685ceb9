/*
 * Pins the JSON form of a push event in both directions: events are compared with golden text, and
 * a text with an unfamiliar kind is decoded.
 */
#include "protocol/PubSub.h"

#include <gtest/gtest.h>

#include "Golden.h"

namespace quadlo::wire {
namespace {

TEST(PubSubEvent, MatchesItsWireText)
{
    // A whole number is still written as a float (0.0), and an empty userId is written out, not
    // dropped.
    testing::ExpectGolden(PubSubEvent{5, 0, "Q7K2M9XPA"}, R"({"msgType":5,"paramFloat":0.0,"userId":"Q7K2M9XPA"})");
    testing::ExpectGolden(PubSubEvent{3, 2.5f, ""}, R"({"msgType":3,"paramFloat":2.5,"userId":""})");
}

TEST(PubSubEvent, KindsKeepTheirNumbersAndUnknownKindsPassThrough)
{
    EXPECT_EQ(static_cast<int>(PubSubEventType::GameStarted), 0);
    EXPECT_EQ(static_cast<int>(PubSubEventType::MoveMade), 1);
    EXPECT_EQ(static_cast<int>(PubSubEventType::Chat), 2);
    EXPECT_EQ(static_cast<int>(PubSubEventType::CamUpdate), 3);
    EXPECT_EQ(static_cast<int>(PubSubEventType::Challenge), 4);
    EXPECT_EQ(static_cast<int>(PubSubEventType::ChallengeRejected), 5);
    EXPECT_EQ(static_cast<int>(PubSubEventType::FriendsAddRemove), 6);

    // The two absent keys are no error, and 42 survives because msgType is compared as a plain
    // number, not limited to the listed kinds.
    auto decoded = Decode<PubSubEvent>(R"({"msgType":42})");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.value.msgType, 42);
}

} // namespace
} // namespace quadlo::wire
