#include "app/scenes/MatchScreens.h"

#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/Container.h"
#include "core/SceneState.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "match/MatchMaking.h"
#include "match/Models.h"
#include "tests/core/StoreFixture.h"
#include "tests/match/ClientFixture.h"
#include "tests/match/OnlineMatchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace quadlo::app::scenes {
namespace {

using match::testing::Client;
using match::testing::Opponent;
using match::testing::ServerProcess;

// The shown node of that name in the current scene, or null.
engine::Node* Shown(Client& client, const std::string& name)
{
    core::Container* scene = client.Scene();
    auto* marker = scene ? scene->TryResolve<core::SceneState>() : nullptr;
    engine::Node* node = marker ? marker->GetNode().GetScene()->FindByName(name) : nullptr;
    return node && node->ActiveInHierarchy() ? node : nullptr;
}

bool Has(const std::vector<std::string>& changes, const std::string& change)
{
    return std::find(changes.begin(), changes.end(), change) != changes.end();
}

// The text of the shown label at that path below a node of the path's first name.
std::string Label(Client& client, const std::string& path)
{
    const auto slash = path.find('/');
    engine::Node* node = Shown(client, path.substr(0, slash));
    if (node && slash != std::string::npos)
        node = node->Find(path.substr(slash + 1));
    auto* label = node ? node->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->Text() : "";
}

void Press(engine::Node& node)
{
    node.GetComponent<engine::ui::Button>()->Click();
}

TEST(MatchScreens, AMatchRunsFromTheWaitingScreenThroughItsResultAndAVideoBackToTheMenu)
{
    ServerProcess server(match::testing::ServerOptions());
    core::testing::TempFolder folder;
    Client client(server.RestUrl(), folder.Path());
    ASSERT_TRUE(client.RunUntil(core::GameState::Menu));
    const std::int64_t gold = client.Get<backend::model::Resources>().Gold;
    client.Get<app::StateMenu>().OnStageClick(0, "");
    ASSERT_TRUE(client.RunUntil([&] { return client.Get<match::MatchMaking>().IsPolling(); }));
    ASSERT_NE(Shown(client, "BlurredPlayer"), nullptr) << "a placeholder waits for the opponent";

    Opponent rival(server, "Rival");
    ASSERT_FALSE(rival.Poll().empty());
    client.Pass(match::MatchMaking::PollIntervalSeconds);
    ASSERT_TRUE(client.RunUntil([&] { return Shown(client, "OtherPlayer") != nullptr; }))
        << "the opponent's badge replaces the placeholder";
    EXPECT_EQ(client.State(), core::GameState::MatchMaking) << "while the stakes fly into the pot";
    ASSERT_TRUE(client.RunUntil(core::GameState::InGame)) << "the waiting screen moves on by itself";

    auto& serverGame = client.Scene()->Resolve<match::model::ServerGameInfo>();
    ASSERT_TRUE(client.RunUntil([&] { return !serverGame.GameInfo.gameid.empty(); }));
    ASSERT_NE(Shown(client, "MenuButton"), nullptr);
    ASSERT_TRUE(client.RunUntil([&] { return Label(client, "Pot") == "100"; })) << "both stakes of stage 0";
    EXPECT_EQ(Label(client, "OtherPlayer/Name"), "Rival");
    server.Advance(std::chrono::seconds(2));
    ASSERT_EQ(rival.GiveUp(), 200);
    ASSERT_TRUE(client.RunUntil([&] { return Shown(client, "PlayerLeft") != nullptr; }));
    EXPECT_EQ(Shown(client, "MenuButton"), nullptr);
    ASSERT_TRUE(client.RunUntil(core::GameState::GameOver)) << "the result leaves the match after its time";
    EXPECT_EQ(Shown(client, "InGameScreen"), nullptr) << "the match overlay gives way to the game-over screen";

    ASSERT_TRUE(client.RunUntil([&] { return Shown(client, "Boost") != nullptr; }));
    EXPECT_EQ(Shown(client, "Recover"), nullptr);
    Press(*Shown(client, "Boost"));
    auto& resources = client.Get<backend::model::Resources>();
    ASSERT_TRUE(client.RunUntil([&] { return resources.Gold == gold + 50 + 50; }))
        << "the win's 50 and the video's 100 % of the stake, credited by the server: " << resources.Gold;

    Press(*Shown(client, "QuitButton"));
    ASSERT_TRUE(client.RunUntil(core::GameState::Menu));
    EXPECT_TRUE(Has(client.changes, "MatchMaking->InGame"));
    EXPECT_TRUE(Has(client.changes, "InGame->GameOver"));
    EXPECT_TRUE(Has(client.changes, "GameOver->Menu"));
}

TEST(MatchScreens, AWaitWithoutOpponentOffersTheWayBackAfterTenSeconds)
{
    ServerProcess server(match::testing::ServerOptions());
    core::testing::TempFolder folder;
    Client client(server.RestUrl(), folder.Path());
    ASSERT_TRUE(client.RunUntil(core::GameState::Menu));
    client.Get<app::StateMenu>().OnStageClick(0, "");
    ASSERT_TRUE(client.RunUntil(core::GameState::MatchMaking));
    ASSERT_TRUE(client.RunUntil([&] { return Shown(client, "MatchmakingScreen") != nullptr; }));
    EXPECT_EQ(Shown(client, "BackButton"), nullptr);
    for (int i = 0; i < 9 * 60; ++i)
        client.Pass(0);
    EXPECT_EQ(Shown(client, "BackButton"), nullptr);
    ASSERT_TRUE(client.RunUntil([&] { return Shown(client, "BackButton") != nullptr; }));
    Press(*Shown(client, "BackButton"));
    ASSERT_TRUE(client.RunUntil(core::GameState::Menu));
    EXPECT_TRUE(Has(client.changes, "MatchMaking->Menu"));
}

} // namespace
} // namespace quadlo::app::scenes
