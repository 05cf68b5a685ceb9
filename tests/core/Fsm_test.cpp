/*
 * Pins down the contract of the Fsm template with a small light switch as the machine. A machine
 * gets its states on construction, then its transitions, then Begin, and from there moves only
 * through IssueCommand, which answers whether the command was taken. Handlers write to a journal
 * or counter, which shows the order they run in and the state they see. The last tests cover
 * commands issued from inside handlers and handlers that throw.
 */
#include "core/Fsm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::core {
namespace {

enum class Light { Off = 0, On = 1, Blink = 2 };
enum class Press { Toggle = 0, Hold = 1 };

// Scoped enums have int underneath by default, so holding 7 is well defined although no enumerator
// has that value.
constexpr auto NotAState = static_cast<Light>(7);

using LightFsm = Fsm<Light, Press>;

// Off --Toggle--> On --Toggle--> Off, On --Hold--> Blink; every handler appends to a journal.
struct Switch {
    LightFsm fsm{{Light::Off, Light::On, Light::Blink}};
    std::vector<std::string> journal;

    Switch()
    {
        fsm.AddTransition(Light::Off, Press::Toggle, Light::On);
        fsm.AddTransition(Light::On, Press::Toggle, Light::Off);
        fsm.AddTransition(Light::On, Press::Hold, Light::Blink);
        fsm.Begin(Light::Off);
    }

    // The current state as its number, so journal entries show whether a handler ran before or
    // after the state changed.
    std::string Now() const { return std::to_string(static_cast<int>(fsm.CurrentState())); }
};

TEST(Fsm, RejectsValuesThatAreNotStates)
{
    LightFsm fsm({Light::Off, Light::On, Light::Blink});
    EXPECT_THROW(fsm.AddTransition(NotAState, Press::Toggle, Light::On), std::invalid_argument);
    EXPECT_THROW(fsm.AddTransition(Light::On, Press::Toggle, NotAState), std::invalid_argument);
    EXPECT_THROW(fsm.AddEnterHandler(NotAState, [] {}), std::invalid_argument);
    EXPECT_THROW(fsm.AddExitHandler(NotAState, [] {}), std::invalid_argument);
    EXPECT_THROW(fsm.Begin(NotAState), std::invalid_argument);

    // Blink is a proper enumerator but is not in this machine's list; the list decides what counts
    // as a state, not the enum.
    LightFsm partial({Light::Off, Light::On});
    EXPECT_THROW(partial.Begin(Light::Blink), std::invalid_argument);
}

TEST(Fsm, RejectsASecondTargetForTheSameStateAndCommand)
{
    Switch s;
    EXPECT_THROW(s.fsm.AddTransition(Light::Off, Press::Toggle, Light::Blink), std::invalid_argument);
    // The refused addition leaves the first target in place: Toggle still leads from Off to On.
    EXPECT_TRUE(s.fsm.IssueCommand(Press::Toggle));
    EXPECT_EQ(s.fsm.CurrentState(), Light::On);
}

TEST(Fsm, UsingItBeforeBeginIsAnError)
{
    LightFsm fsm({Light::Off, Light::On});
    EXPECT_THROW(fsm.CurrentState(), std::logic_error);
    EXPECT_THROW(fsm.IssueCommand(Press::Toggle), std::logic_error);
}

TEST(Fsm, BeginSetsTheStateWithoutRunningHandlers)
{
    LightFsm fsm({Light::Off, Light::On});
    int calls = 0;
    fsm.AddEnterHandler(Light::On, [&] { ++calls; });
    fsm.AddExitHandler(Light::On, [&] { ++calls; });
    fsm.AddChangeHandler([&](Light, Light) { ++calls; });
    // On has handlers of all three kinds by now, yet starting in it counts as neither entering nor
    // changing.
    fsm.Begin(Light::On);
    EXPECT_EQ(fsm.CurrentState(), Light::On);
    EXPECT_EQ(calls, 0);
}

TEST(Fsm, FollowsTransitionsByStateAndCommand)
{
    Switch s;
    struct Step {
        Press command;
        bool accepted;
        Light after;
    };
    // All steps run on one machine, so the state after one row is where the next begins. A refused
    // command returns false and leaves the state alone.
    const Step steps[] = {
        {Press::Hold, false, Light::Off}, // Off has no Hold
        {Press::Toggle, true, Light::On},     {Press::Hold, true, Light::Blink},
        {Press::Toggle, false, Light::Blink}, // Blink has no way out
        {Press::Hold, false, Light::Blink},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(s.fsm.IssueCommand(step.command), step.accepted);
        EXPECT_EQ(s.fsm.CurrentState(), step.after);
    }
}

TEST(Fsm, RunsExitThenChangeThenEnterEachInRegistrationOrder)
{
    Switch s;
    s.fsm.AddExitHandler(Light::Off, [&] { s.journal.push_back("exit1 in " + s.Now()); });
    s.fsm.AddExitHandler(Light::Off, [&] { s.journal.push_back("exit2 in " + s.Now()); });
    s.fsm.AddChangeHandler([&](Light from, Light to) {
        s.journal.push_back("change1 " + std::to_string(static_cast<int>(from)) + "->" +
                            std::to_string(static_cast<int>(to)) + " in " + s.Now());
    });
    s.fsm.AddChangeHandler([&](Light, Light) { s.journal.push_back("change2"); });
    s.fsm.AddEnterHandler(Light::On, [&] { s.journal.push_back("enter1 in " + s.Now()); });
    s.fsm.AddEnterHandler(Light::On, [&] { s.journal.push_back("enter2"); });
    // Handlers of states not involved stay silent.
    s.fsm.AddEnterHandler(Light::Blink, [&] { s.journal.push_back("wrong enter"); });
    // On is being entered here, so its exit handler must not run.
    s.fsm.AddExitHandler(Light::On, [&] { s.journal.push_back("wrong exit"); });

    ASSERT_TRUE(s.fsm.IssueCommand(Press::Toggle));
    // Exit handlers still see state 0 while change and enter handlers see 1: the state switches
    // between the exit and the change handlers.
    const std::vector<std::string> expected = {"exit1 in 0", "exit2 in 0",  "change1 0->1 in 1",
                                               "change2",    "enter1 in 1", "enter2"};
    EXPECT_EQ(s.journal, expected);
}

TEST(Fsm, IsTransitioningOnlyWhileExitHandlersRun)
{
    Switch s;
    EXPECT_FALSE(s.fsm.IsTransitioning());
    std::vector<bool> seen;
    s.fsm.AddExitHandler(Light::Off, [&] { seen.push_back(s.fsm.IsTransitioning()); });
    s.fsm.AddChangeHandler([&](Light, Light) { seen.push_back(s.fsm.IsTransitioning()); });
    s.fsm.AddEnterHandler(Light::On, [&] { seen.push_back(s.fsm.IsTransitioning()); });
    ASSERT_TRUE(s.fsm.IssueCommand(Press::Toggle));
    // The flag has already dropped when the change handlers run, so it cannot be used to detect
    // being inside any handler.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(s.fsm.IsTransitioning());
}

// A command from inside any handler of the machine is refused, whichever kind of handler it is.
TEST(Fsm, RefusesCommandsFromItsOwnHandlers)
{
    enum class Where { Exit, Change, Enter };
    for (Where where : {Where::Exit, Where::Change, Where::Enter}) {
        SCOPED_TRACE(static_cast<int>(where));
        Switch s;
        std::vector<bool> answers;
        // In change and enter handlers the state is already On, where Hold would lead to Blink, so
        // the refusal there comes from being inside a handler.
        auto issue = [&] { answers.push_back(s.fsm.IssueCommand(Press::Hold)); };
        switch (where) {
        case Where::Exit: s.fsm.AddExitHandler(Light::Off, issue); break;
        case Where::Change: s.fsm.AddChangeHandler([&](Light, Light) { issue(); }); break;
        case Where::Enter: s.fsm.AddEnterHandler(Light::On, issue); break;
        }
        ASSERT_TRUE(s.fsm.IssueCommand(Press::Toggle));
        // Compared before the next command, because a change handler runs again then and adds a
        // second answer.
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(s.fsm.CurrentState(), Light::On);
        // Once IssueCommand has returned, the machine takes commands again.
        EXPECT_TRUE(s.fsm.IssueCommand(Press::Hold));
        EXPECT_EQ(s.fsm.CurrentState(), Light::Blink);
    }
}

TEST(Fsm, AThrowingHandlerDoesNotLockTheMachine)
{
    Switch s;
    bool fail = true;
    s.fsm.AddEnterHandler(Light::On, [&] {
        if (fail)
            throw std::runtime_error("boom");
    });
    EXPECT_THROW(s.fsm.IssueCommand(Press::Toggle), std::runtime_error);
    // Enter handlers run after the state has switched, so the exception leaves the machine in On
    // and does not take it back to Off.
    EXPECT_EQ(s.fsm.CurrentState(), Light::On);
    fail = false;
    // Accepted only if the exception also ended the period in which commands are refused.
    EXPECT_TRUE(s.fsm.IssueCommand(Press::Toggle));
    EXPECT_EQ(s.fsm.CurrentState(), Light::Off);
}

} // namespace
} // namespace quadlo::core
