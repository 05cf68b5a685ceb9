/*
 * Exercises a bus that passes typed signals to the handlers subscribed for them, alone and in a
 * parent-child chain. Listeners write what they receive into a shared journal, so comparing it
 * after firing proves both who was called and in which order. A signal type has to be declared
 * before it is fired or subscribed to, which the fixture does for three types. Many tests change
 * the bus while a signal is being delivered: a hook run inside a handler unsubscribes, subscribes,
 * fires again or destroys an object, and the later entries show who was still reached.
 */
#include "core/SignalBus.h"

#include "core/Log.h"
#include "core/Signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Records every warning and error of the local log while alive.
struct LogRecorder {
    std::vector<std::string> lines;
    // Declared after `lines` so that the vector is built before the callback can run and outlives
    // it on destruction. The callback holds `this`, so a recorder must stay where it was created.
    log::Capture capture{[this](log::Level level, const std::string& line) {
        if (level != log::Level::Info)
            lines.push_back(line);
    }};
};

// A subscriber that writes "<name>:<column>" into a shared journal, with hooks for what it
// does while handling.
struct Listener {
    Listener(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void OnMoveAdded(const MoveAdded& s)
    {
        // The entry is written before the hook runs, so whatever a nested signal adds to the
        // journal comes after the entry of the delivery that caused it.
        journal.push_back(name + ":" + std::to_string(s.move.column));
        if (duringDelivery)
            duringDelivery();
    }
    // A second handler with the same signature, told apart by the "+" in its entry. It does not
    // run the hook, so a listener subscribed with both handlers triggers its hook once per signal.
    void OnMoveAddedAgain(const MoveAdded& s) { journal.push_back(name + "+:" + std::to_string(s.move.column)); }
    void OnGameStart() { journal.push_back(name + ":start"); }

    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> duringDelivery;
};

// Only the column varies, because it is the one field of the move that the journal shows.
MoveAdded Drop(int column)
{
    return MoveAdded{false, Move{0, column}, 0};
}

class SignalBusTest : public ::testing::Test {
protected:
    // StateNext, ApiEvent and RestrictionTrigger are left undeclared on purpose: the tests for
    // undeclared signals and for missing subscribers depend on it.
    SignalBusTest()
    {
        bus.Declare<MoveAdded>();
        bus.Declare<GameStart>();
        bus.Declare<ModelChange>();
    }

    std::vector<std::string> journal;
    SignalBus bus;
    // The listeners keep a reference to `journal`, so it has to be declared before them.
    Listener a{"a", journal}, b{"b", journal}, c{"c", journal};
};

TEST_F(SignalBusTest, DeliversToEverySubscriberInSubscriptionOrder)
{
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&c, &Listener::OnMoveAdded);
    bus.Subscribe<GameStart>(&a, &Listener::OnGameStart);

    bus.Fire(Drop(3));
    bus.Fire(GameStart{});

    EXPECT_THAT(journal, ElementsAre("b:3", "a:3", "c:3", "a:start"));
}

TEST_F(SignalBusTest, SubscriptionIsIdentifiedByObjectAndHandler)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded); // equal pair: nothing new
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAddedAgain); // same object, other handler
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded); // same handler, other object
    bus.Fire(Drop(1));

    bus.Unsubscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Unsubscribe<MoveAdded>(&c, &Listener::OnMoveAdded); // never subscribed: nothing happens
    bus.Fire(Drop(2));

    // The first signal gives three entries from four Subscribe calls, as the equal pair counts
    // once. Removing a's first handler leaves a+ and b in their old order for the second signal.
    EXPECT_THAT(journal, ElementsAre("a:1", "a+:1", "b:1", "a+:2", "b:2"));
    EXPECT_EQ(bus.SubscriberCount<MoveAdded>(), 2u);
}

TEST_F(SignalBusTest, SubscriberThatUnsubscribesItselfIsNotCalledAgainAndOthersStillReceive)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&c, &Listener::OnMoveAdded);
    // b removes itself after its entry is written, so b:1 still appears. c comes after b in the
    // list and must not be skipped when the list changes under the running delivery.
    b.duringDelivery = [&] { bus.Unsubscribe<MoveAdded>(&b, &Listener::OnMoveAdded); };

    bus.Fire(Drop(1));
    bus.Fire(Drop(2));

    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "c:1", "a:2", "c:2"));
}

TEST_F(SignalBusTest, SubscriberRemovedBeforeItsTurnIsSkipped)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);
    a.duringDelivery = [&] { bus.Unsubscribe<MoveAdded>(&b, &Listener::OnMoveAdded); };

    bus.Fire(Drop(1));

    EXPECT_THAT(journal, ElementsAre("a:1"));
}

TEST_F(SignalBusTest, HandlerAddedDuringDeliveryFirstReceivesTheNextSignal)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    // Both additions happen while Drop(1) is on its way, and neither handler may see that signal,
    // although both join behind the handler now running.
    a.duringDelivery = [&] {
        bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAddedAgain);
        bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);
    };

    bus.Fire(Drop(1));
    // Without the hook, the second signal changes no subscriptions and simply reaches the three
    // that exist by then, in the order they joined.
    a.duringDelivery = nullptr;
    bus.Fire(Drop(2));

    EXPECT_THAT(journal, ElementsAre("a:1", "a:2", "a+:2", "b:2"));
}

TEST_F(SignalBusTest, SignalsFiredFromAHandlerAreDeliveredAtOnce)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);
    bus.Subscribe<GameStart>(&c, &Listener::OnGameStart);
    int depth = 0;
    a.duringDelivery = [&] {
        // Drop(9) comes back to this same handler, so without the guard it would fire itself
        // without end. `depth` is 0 for Drop(1), which fires the nested signals, and 1 for
        // Drop(9), which does not.
        if (depth++ == 0) {
            bus.Fire(GameStart{});
            bus.Fire(Drop(9));
        }
    };

    bus.Fire(Drop(1));

    // Both nested signals finish before the outer one goes on: b receives 9 while a is still
    // handling 1, and gets 1 last.
    EXPECT_THAT(journal, ElementsAre("a:1", "c:start", "a:9", "b:9", "b:1"));
}

TEST_F(SignalBusTest, UndeclaredSignalThrowsAtTheCall)
{
    EXPECT_THROW(bus.Fire(StateNext{}), std::logic_error);
    // OnGameStart takes no argument, so it can be subscribed to any signal type; what throws here
    // is the missing declaration, not the handler.
    EXPECT_THROW(bus.Subscribe<RestrictionTrigger>(&a, &Listener::OnGameStart), std::logic_error);
    try {
        bus.Fire(ApiEvent(ApiEventType::Login));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("ApiEvent"));
    }
    // Unlike Fire and Subscribe, Unsubscribe accepts an undeclared signal, so clean-up code needs
    // no check of its own.
    EXPECT_NO_THROW(bus.Unsubscribe<RestrictionTrigger>(&a, &Listener::OnGameStart));
}

TEST_F(SignalBusTest, SignalWithoutSubscriberWarnsUnlessOptional)
{
    bus.Declare<StateNext>();
    LogRecorder log;

    // ModelChange and StateNext are declared with the same plain call, yet only StateNext warns:
    // being optional belongs to the signal type, not to the call that declares it.
    bus.Fire(ModelChange(ModelChange::Kind::Profile));
    EXPECT_THAT(log.lines, IsEmpty());

    bus.Fire(StateNext{});
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("StateNext")));

    bus.Subscribe<GameStart>(&a, &Listener::OnGameStart);
    bus.Unsubscribe<GameStart>(&a, &Listener::OnGameStart);
    bus.Fire(GameStart{}); // subscribed once, but nobody now
    // The recorder still holds the StateNext line, so a size of 2 means that GameStart added
    // exactly one.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(SignalBusTest, FunctionHandlerIsIdentifiedByItsOwner)
{
    int calls = 0;
    bus.Subscribe<GameStart>(&a, [&](const GameStart&) { ++calls; });
    // A function has no identity to compare, so the owner stands in for it. If this second handler
    // were accepted or replaced the first, `calls` would end at 101 or 100.
    bus.Subscribe<GameStart>(&a, [&](const GameStart&) { calls += 100; }); // same owner: ignored
    bus.Fire(GameStart{});
    bus.Unsubscribe<GameStart>(&a);
    // The owner identifies a function handler within one signal type, so the same owner may hold
    // one for another signal. It is not fired here; the count below shows that it was accepted.
    bus.Subscribe<ModelChange>(&a, [&](const ModelChange&) { ++calls; });
    bus.Fire(GameStart{});

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bus.SubscriberCount<ModelChange>(), 1u);
}

TEST_F(SignalBusTest, UnsubscribeAllDetachesEverySignalOfTheOwner)
{
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAddedAgain);
    bus.Subscribe<GameStart>(&a, &Listener::OnGameStart);
    bus.Subscribe<MoveAdded>(&b, &Listener::OnMoveAdded);

    bus.UnsubscribeAll(&a);
    bus.Fire(Drop(4));
    bus.Fire(GameStart{});

    EXPECT_THAT(journal, ElementsAre("b:4"));
}

TEST_F(SignalBusTest, OwnerDetachedWithUnsubscribeAllBeforeItsTurnIsSkipped)
{
    // An object destroyed inside a handler of a signal it also listens to must not be called.
    auto doomed = std::make_unique<Listener>("b", journal);
    bus.Subscribe<MoveAdded>(&a, &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(doomed.get(), &Listener::OnMoveAdded);
    bus.Subscribe<MoveAdded>(doomed.get(), &Listener::OnMoveAddedAgain);
    bus.Subscribe<MoveAdded>(&c, &Listener::OnMoveAdded);
    // The listener is detached before it is freed, since the delivery still has both of its
    // handlers ahead. On the second signal the hook runs again with a null pointer, which must
    // leave a and c subscribed.
    a.duringDelivery = [&] {
        bus.UnsubscribeAll(doomed.get());
        doomed.reset();
    };

    bus.Fire(Drop(1));
    bus.Fire(Drop(2));

    EXPECT_THAT(journal, ElementsAre("a:1", "c:1", "a:2", "c:2"));
}

TEST(SignalBusChain, DeclarationsInTheParentServeTheChildAndChildSubscriptionsEndWithIt)
{
    std::vector<std::string> journal;
    Listener app{"app", journal}, scene{"scene", journal};
    SignalBus root;
    root.Declare<MoveAdded>();
    root.Subscribe<MoveAdded>(&app, &Listener::OnMoveAdded);
    {
        SignalBus child(root);
        child.Subscribe<MoveAdded>(&scene, &Listener::OnMoveAdded);
        root.Fire(Drop(1)); // a child's subscriber hears signals sent anywhere in the chain
        // A signal fired on the child also reaches the root's subscriber, and app still comes
        // before scene. After the block has destroyed the child, the root's signal 3 reaches app
        // alone.
        child.Fire(Drop(2));
    }
    root.Fire(Drop(3));

    EXPECT_THAT(journal, ElementsAre("app:1", "scene:1", "app:2", "scene:2", "app:3"));
}

TEST(SignalBusChain, SignalDeclaredInAChildDoesNotExistInTheParent)
{
    SignalBus root;
    SignalBus child(root);
    DeclareRestrictionTrigger(child);

    EXPECT_TRUE(child.IsDeclared<RestrictionTrigger>());
    EXPECT_FALSE(root.IsDeclared<RestrictionTrigger>());
    EXPECT_THROW(root.Fire(RestrictionTrigger{}), std::logic_error);
}

TEST(SignalBusChain, SubscriberWhoseBusEndsDuringDeliveryIsSkipped)
{
    std::vector<std::string> journal;
    Listener app{"app", journal}, scene{"scene", journal};
    SignalBus root;
    root.Declare<MoveAdded>();
    auto child = std::make_unique<SignalBus>(root);
    root.Subscribe<MoveAdded>(&app, &Listener::OnMoveAdded);
    child->Subscribe<MoveAdded>(&scene, &Listener::OnMoveAdded);
    // Destroying the child ends scene's subscription while the root is still delivering. The bus
    // being destroyed is not the one whose Fire is running, which stays alive.
    app.duringDelivery = [&] { child.reset(); }; // a scene replaced from inside a handler

    root.Fire(Drop(1));

    EXPECT_THAT(journal, ElementsAre("app:1"));
}

} // namespace
} // namespace quadlo::core
