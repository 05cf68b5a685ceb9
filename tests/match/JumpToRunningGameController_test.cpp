#include "match/JumpToRunningGameController.h"

#include "backend/Models.h"
#include "core/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::match {
namespace {

struct Scene {
    Scene()
    {
        core::DeclareBaseSignals(bus);
        core::DeclareApiEvent(bus);
        bus.Subscribe<core::StateCommand>(this, [this](const core::StateCommand& c) { commands.push_back(c.cmd); });
    }

    core::SignalBus bus;
    backend::model::Profile profile;
    JumpToRunningGameController jump{bus, profile};
    std::vector<core::StateCmd> commands;
};

TEST(JumpToRunningGameController, AnAccountInAMatchStartsMatchmaking)
{
    for (bool inGame : {true, false}) {
        SCOPED_TRACE(inGame);
        Scene s;
        s.jump.Initialize();
        s.profile.IsInGame = inGame;
        s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
        EXPECT_EQ(s.commands, inGame ? std::vector{core::StateCmd::StartMatchmaking} : std::vector<core::StateCmd>{});
    }
}

TEST(JumpToRunningGameController, OnlyTheFirstAccountAfterTheSceneStartedDecides)
{
    Scene s;
    s.profile.IsInGame = true;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    EXPECT_TRUE(s.commands.empty()) << "not listening before the scene started";

    s.jump.Initialize();
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Login));
    EXPECT_TRUE(s.commands.empty()) << "a login is not the account";

    s.profile.IsInGame = false;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    s.profile.IsInGame = true;
    s.bus.Fire(core::ApiEvent(core::ApiEventType::Profile));
    EXPECT_TRUE(s.commands.empty()) << "later accounts are for the menu, not for this controller";
}

} // namespace
} // namespace quadlo::match
