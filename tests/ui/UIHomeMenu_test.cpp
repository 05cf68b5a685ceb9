/*
 * Checks that a link to a user opens that user's profile, both when it was pending before the menu
 * was built and when it arrives later. The link's data lies in the DeepLinks model and the
 * DeepLink signal carries none, so the menu reads the model each time the signal fires.
 */
#include "ui/UIHomeMenu.h"

#include "backend/Models.h"
#include "tests/backend/ServerFixture.h"
#include "tests/ui/MenuFixture.h"
#include "ui/Models.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

using backend::testing::RegisterPlayer;
using backend::testing::ServerProcess;
using engine::Task;
using harness::GameUi;
using Kind = core::UIControlEvent::Kind;

TEST(UIHomeMenu, APendingLinkToAUserOpensTheirProfileWhenTheMenuIsBuiltAndOnEveryLink)
{
    ServerProcess server;
    // A second account on the same server, so that the link leads to a profile that can be loaded.
    const auto rival = RegisterPlayer(server, "Rival");
    GameUi game(testing::Against(server));
    testing::ControlEvents events(game.Get<core::SignalBus>());
    auto& links = game.Get<model::DeepLinks>();
    // Set before the game runs its first frames, so the link is already waiting when the menu is
    // built.
    links.LastLink = model::LinkType::User;
    links.UserId = rival.id;
    auto& other = game.Get<backend::model::OtherProfile>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        EXPECT_EQ(events.Count(Kind::ToggleOtherProfile), 1);
        // The toggle comes at once, the profile with the server's answer, and the label after
        // that, so each is waited for in turn.
        co_await game.ui.UntilAnswered([&] { return other.Nick == "Rival"; }, "the linked user's profile");
        co_await game.ui.UntilText("OtherProfile/ProfilePanel/Content/ProfileInfo/Nick/Text", "Rival");

        game.Get<core::SignalBus>().Fire(core::DeepLink{});
        // Counted right after Fire with no frame between, so the menu has to react within the
        // call.
        EXPECT_EQ(events.Count(Kind::ToggleOtherProfile), 2);
        links.LastLink = model::LinkType::None;
        game.Get<core::SignalBus>().Fire(core::DeepLink{});
        EXPECT_EQ(events.Count(Kind::ToggleOtherProfile), 2) << "a link cleared meanwhile opens nothing";
    });
}

} // namespace
} // namespace quadlo::ui
