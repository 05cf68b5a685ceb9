#include "core/AppFocus.h"

#include "core/SignalBus.h"
#include "core/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::core::view {
namespace {

// Callbacks as letters: F/f focus gained/lost, P/p paused/resumed. Signals sent: "+" focus, "-" none.
std::string SignalsAfter(const std::string& callbacks)
{
    SignalBus bus;
    DeclareBaseSignals(bus);
    std::string sent;
    bus.Subscribe<core::AppFocus>(&sent, [&](const core::AppFocus& s) { sent += s.focus ? '+' : '-'; });
    AppFocus focus;
    focus.Init(bus);
    for (char c : callbacks) {
        switch (c) {
        case 'F': focus.OnFocus(true); break;
        case 'f': focus.OnFocus(false); break;
        case 'P': focus.OnPause(true); break;
        case 'p': focus.OnPause(false); break;
        }
    }
    return sent;
}

TEST(AppFocus, SendsTheSignalOnlyWhenForegroundAndUnpausedChanges)
{
    struct Case {
        const char* callbacks;
        const char* sent;
    };
    const Case cases[] = {
        {"F", ""}, // the first focus gained sends nothing
        {"f", ""}, // losing a focus never gained is no change of the stored value
        {"Ff", "-"}, // the first signal: focus lost
        {"P", "-"}, // paused right away
        {"FfF", "-+"},     {"FPfpF", "-+"}, // losing focus while paused, resuming while unfocused: no news
        {"FFffFF", "-+"}, // repeated values do nothing
        {"FPpPp", "-+-+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalsAfter(c.callbacks), c.sent) << "callbacks " << c.callbacks;
}

TEST(AppFocus, IgnoresCallbacksBeforeItHasTheBus)
{
    SignalBus bus;
    DeclareBaseSignals(bus);
    int sent = 0;
    bus.Subscribe<core::AppFocus>(&sent, [&](const core::AppFocus&) { ++sent; });
    AppFocus focus;
    focus.OnFocus(true); // not stored: the next focus-gained still counts as the first
    focus.OnPause(true);
    focus.Init(bus);
    focus.OnPause(false); // still the initial value: nothing
    EXPECT_EQ(sent, 0);
    focus.OnFocus(true);
    EXPECT_EQ(sent, 0);
    focus.OnFocus(false);
    EXPECT_EQ(sent, 1);
}

} // namespace
} // namespace quadlo::core::view
