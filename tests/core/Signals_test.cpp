/*
 * Checks the set of signals declared for the whole application and the objects that carry them. A
 * table fires one signal of each listed type on a bus with no subscribers and compares the
 * captured warnings, which shows both that the type is declared and whether it is optional. Two
 * further types must stay undeclared until their own function declares them. The other tests build
 * signals through their factories or constructors and compare the fields with expected values.
 */
#include "core/Signals.h"

#include "core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The application-wide declarations, and for each signal whether nobody listening is worth a warning.
TEST(Signals, BaseDeclarationsCoverTheCatalogueAndOnlyRequiredSignalsWarnWithoutSubscriber)
{
    SignalBus bus;
    DeclareBaseSignals(bus);
    // `name` has to match the signal's name in the warning text exactly, including a qualifier as
    // in AdSignals::Reward. For a signal that does not warn, it just labels a failure.
    struct Case {
        const char* name;
        std::function<void()> fire;
        bool warns;
    };
    const Case cases[] = {
        {"MoveAdded",
         [&] {
             bus.Fire(MoveAdded{true, {1, 4}, 2});
         },
         true},
        {"GameInput", [&] { bus.Fire(GameInput{InputType::Drop}); }, true},
        {"ModelChange", [&] { bus.Fire(ModelChange(ModelChange::Kind::Resources)); }, false},
        {"PubSubEvent", [&] { bus.Fire(PubSubEvent(PubSubEventType::Chat, {})); }, false},
        {"UIControlEvent", [&] { bus.Fire(UIControlEvent(UIControlEvent::Kind::ToggleGoldShop)); }, false},
        {"UIOpenStageSelection", [&] { bus.Fire(UIOpenStageSelection::Match()); }, true},
        {"UIChatEvent", [&] { bus.Fire(UIChatEvent(3, false)); }, false},
        {"UIStageClick", [&] { bus.Fire(UIStageClick{2}); }, false},
        {"AppFocus", [&] { bus.Fire(AppFocus(false)); }, false},
        {"StateNext", [&] { bus.Fire(StateNext{}); }, true},
        {"StateCommand", [&] { bus.Fire(StateCommand(StateCmd::LeaveGame)); }, true},
        {"SocialLogin", [&] { bus.Fire(SocialLogin(ServiceType::GameCenter)); }, false},
        {"GameStart", [&] { bus.Fire(GameStart{}); }, true},
        {"DeepLink", [&] { bus.Fire(DeepLink{}); }, true},
        {"PurchaseEvent", [&] { bus.Fire(PurchaseEvent::CreatePending()); }, true},
        {"PurchasesInitialized", [&] { bus.Fire(PurchasesInitialized{true}); }, true},
        {"StoreRatingRequest", [&] { bus.Fire(StoreRatingRequest{}); }, true},
        {"UIChallengeEvent", [&] { bus.Fire(UIChallengeEvent::CreateSent()); }, false},
        {"AdSignals::Reward",
         [&] {
             bus.Fire(AdSignals::Reward{"gold", 50});
         },
         true},
        {"AdSignals::Status", [&] { bus.Fire(AdSignals::Status{}); }, false},
    };
    for (const Case& k : cases) {
        // Both the list and the capture are new for each case, so a warning cannot be counted for
        // the next signal. The list comes first because the capture's callback writes into it.
        std::vector<std::string> warnings;
        log::Capture capture([&](log::Level level, const std::string& line) {
            if (level == log::Level::Warning)
                warnings.push_back(line);
        });
        // An undeclared signal would throw here, so a type missing from the base declarations ends
        // the test with its name.
        ASSERT_NO_THROW(k.fire()) << k.name;
        // ElementsAre with one string demands exactly one warning with exactly this text, so a
        // duplicate or a changed wording fails as well.
        if (k.warns)
            EXPECT_THAT(warnings, ElementsAre("signal " + std::string(k.name) + " has no subscriber"));
        else
            EXPECT_THAT(warnings, IsEmpty()) << k.name;
    }

    EXPECT_FALSE(bus.IsDeclared<ApiEvent>());
    EXPECT_FALSE(bus.IsDeclared<RestrictionTrigger>());
    // Declaring ApiEvent must not bring RestrictionTrigger along: the two are separate additions
    // to the base set, for buses that need them.
    DeclareApiEvent(bus);
    EXPECT_TRUE(bus.IsDeclared<ApiEvent>());
    EXPECT_FALSE(bus.IsDeclared<RestrictionTrigger>());
}

TEST(Signals, FactoriesFillTheFieldsTheirReceiversRead)
{
    auto challenge = UIOpenStageSelection::Challenge("u-42");
    EXPECT_TRUE(challenge.FriendChallenge);
    EXPECT_EQ(challenge.FriendID, "u-42");
    EXPECT_FALSE(UIOpenStageSelection::Match().FriendChallenge);
    EXPECT_EQ(UIOpenStageSelection::Match().FriendID, "");

    struct PurchaseCase {
        PurchaseEvent event;
        PurchaseEventStatus status;
        int amount;
        bool success;
        std::string id;
    };
    // A failed purchase has the status Done, just like a successful one, so a receiver must read
    // `success` to tell them apart. Pending is also unsuccessful, but differs in its status.
    const PurchaseCase purchases[] = {
        {PurchaseEvent::CreatePending(), PurchaseEventStatus::Pending, 0, false, ""},
        {PurchaseEvent::CreateDone(true, 500, "gold.500"), PurchaseEventStatus::Done, 500, true, "gold.500"},
        {PurchaseEvent::CreateFailed(), PurchaseEventStatus::Done, 0, false, ""},
    };
    for (const auto& k : purchases) {
        EXPECT_EQ(k.event.status, k.status);
        EXPECT_EQ(k.event.amount, k.amount);
        EXPECT_EQ(k.event.success, k.success);
        EXPECT_EQ(k.event.id, k.id);
    }

    struct ChallengeCase {
        UIChallengeEvent event;
        UIChallengeType kind;
        UIChallengeData data;
    };
    // Fields that a factory does not take must come out empty or zero: a rejected challenge knows
    // the name but no id, so its name sits in the second place. The last time, 4102444800, is
    // above 2147483647, the largest signed 32-bit value, so storing it in such an integer anywhere
    // on the way would fail the comparison.
    const ChallengeCase challenges[] = {
        {UIChallengeEvent::CreateSent(), UIChallengeType::Sent, {}},
        {UIChallengeEvent::CreateRejected("Ann"), UIChallengeType::Rejected, {"", "Ann", 0, 0}},
        {UIChallengeEvent::CreateAccepted("u1", "Bo", 3, 30), UIChallengeType::Accepted, {"u1", "Bo", 3, 30}},
        {UIChallengeEvent::CreateIncoming("u2", "Cy", 5, 15), UIChallengeType::Incoming, {"u2", "Cy", 5, 15}},
        // A challenge made after January 2038 keeps its time.
        {UIChallengeEvent::CreateIncoming("u3", "Di", 1, 4'102'444'800),
         UIChallengeType::Incoming,
         {"u3", "Di", 1, 4'102'444'800}},
    };
    for (const auto& k : challenges) {
        EXPECT_EQ(k.event.kind, k.kind);
        EXPECT_EQ(k.event.data, k.data);
    }
}

TEST(Signals, PubSubEventCarriesTheWholeRecord)
{
    // The record holds its type as a plain 32-bit integer, so it is cast on the way in and back
    // again for the signal. The signal then keeps the type twice, as `kind` and inside `msg`.
    wire::PubSubEvent record{static_cast<std::int32_t>(PubSubEventType::CamUpdate), 4.5f, "u7"};
    PubSubEvent signal(static_cast<PubSubEventType>(record.msgType), record);

    EXPECT_EQ(signal.kind, PubSubEventType::CamUpdate);
    EXPECT_EQ(signal.msg, record);
}

} // namespace
} // namespace quadlo::core
