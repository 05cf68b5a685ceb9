/*
 * Runs whole game sessions against a real server process and follows the nickname from the
 * tutorial into the account. Each test starts the server first, because the game's options need
 * its URL, then drives the game in a coroutine and checks what is left in the models once Run
 * returns. The first test types the name through the tutorial; the other two write it into
 * TutorialData during Connecting and take the fall of WasSet as the sign that the server answered.
 */
#include "tutorial/FirstSession.h"

#include "app/NicknameRefusalNotice.h"
#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/render/Presentation.h"
#include "engine/ui/InputField.h"
#include "match/Models.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/Models.h"
#include "ui/Models.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quadlo::tutorial {
namespace {

using core::GameState;
using engine::Task;
using match::testing::ServerProcess;
using ::testing::ElementsAre;
using testing::Tutorial;

// The nickname the server keeps for the device's player.
std::string NickOnServer(const ServerProcess& server)
{
    // Asks the server itself, so the result does not depend on what the game's own Profile model
    // holds.
    const auto answer = server.Http("GET", "/user/" + core::LocalStoreController::UniqueUserId() + "/profile", "",
                                    core::LocalStoreController::SessionToken());
    // A plain text search instead of a JSON parse. For the body {"nick":"abc"} the key is found at
    // 1, the value starts 8 characters on at 9, the closing quote is at 12, and the 3 characters
    // between are returned. A body without the field gives "?", which matches no name expected
    // here.
    const auto at = answer.body.find("\"nick\":\"");
    if (at == std::string::npos)
        return "?";
    const auto from = at + 8;
    return answer.body.substr(from, answer.body.find('"', from) - from);
}

TEST(FirstSession, AFreshInstallPlaysTheTutorialNamesThePlayerAndIsMatchedOnTheFirstStage)
{
    ServerProcess server(match::testing::ServerOptions(1));
    Tutorial t(Tutorial::Fresh(server.RestUrl()));
    t.ui.Run([&]() -> Task {
        // The spaces around the name are deliberate: the checks for "abc" in the profile and on
        // the server hold only if they are trimmed on the way.
        co_await t.PlayThrough(" abc ");
        co_await t.game.UntilState(GameState::Menu);
        // The first visit to the menu chooses the first stage by itself.
        co_await t.game.UntilState(GameState::MatchMaking);
        EXPECT_EQ(t.game.Get<match::model::MatchMaking>().CurrentStage, 0);
        auto& profile = t.game.Get<backend::model::Profile>();
        co_await t.ui.UntilAnswered([&] { return profile.Nick == "abc"; }, "the new nickname in the account");
        // The server pairs the player with a bot once nobody else came within a second.
        co_await t.ui.Until(
            [&] {
                // The condition itself moves the server's manual clock, 20 ms at each check, so a
                // wait of one second on the server takes about 50 checks.
                server.Advance(std::chrono::milliseconds(20));
                return t.game.State() == GameState::InGame;
            },
            "a bot opponent");
        co_await t.game.UntilScreen("InGame"); // built at the end of the frame that entered the state
        EXPECT_EQ(t.game.SceneGet<match::model::ServerGameInfo>().GameInfo.stageId, 0);
    });
    // The list is compared whole and in order, so an extra state on the way, such as a second
    // visit to the menu, fails the test too.
    EXPECT_THAT(t.game.changes,
                ElementsAre("Invalid->Splash", "Splash->Loading", "Loading->Tutorial", "Tutorial->Connecting",
                            "Connecting->Menu", "Menu->MatchMaking", "MatchMaking->InGame"));
    EXPECT_EQ(NickOnServer(server), "abc") << "sent as typed, kept trimmed";
    // The name was handed over, so none is left waiting to be sent.
    EXPECT_FALSE(t.game.Get<model::TutorialData>().WasSet);
}

// A nickname the server refuses (longer than it keeps) waits in the tutorial's data.
struct Refused {
    static constexpr const char* Nickname = "a name far too long for any server";
};

// Covers the refusal from the menu: the notice appears, the profile opens for another name, the
// second name is accepted, and a later return to the menu brings neither the notice nor the
// refused name back.
TEST(FirstSession, ARefusedNicknameIsDroppedAndThePlayerToldInTheMenuWithTheProfileOpen)
{
    ServerProcess server(match::testing::ServerOptions());
    harness::GameUi::Options options;
    // Only the server is set. Unlike Fresh, this leaves tutorialPlayed at its default, and the
    // session gets to Connecting without the test playing a scene.
    options.server = server.RestUrl();
    Tutorial t(options);
    auto& data = t.game.Get<model::TutorialData>();
    const std::string notice = app::NicknameRefusalNotice::NoticeFor(Refused::Nickname);
    t.ui.Run([&]() -> Task {
        co_await t.game.UntilState(GameState::Connecting);
        // Takes the place of typing the name in the last tutorial scene, which leaves the same two
        // fields set.
        data.InputName = Refused::Nickname;
        data.WasSet = true;
        co_await t.game.UntilState(GameState::Menu);
        co_await t.ui.UntilAnswered([&] { return !data.WasSet; }, "the server's answer to the nickname");
        co_await t.ui.UntilText("NoticeToast/Text", notice);
        // The profile is open to retype it: the nickname field has the keyboard, empty.
        EXPECT_TRUE(t.ui.IsShown("Profile"));
        auto& nick = *t.ui.Find("Profile/Nick").GetComponent<engine::ui::InputField>();
        EXPECT_TRUE(nick.IsFocused());
        EXPECT_EQ(nick.Text(), "");
        EXPECT_TRUE(t.game.Get<engine::render::Presentation>().Input().IsTextInputActive());
        co_await t.ui.Frames(3);
        EXPECT_TRUE(nick.IsFocused()) << "still typing a few frames on";
        co_await t.ui.Type("Profile/Nick", "Ada");
        co_await t.ui.Press(engine::ui::Key::Enter);
        auto& profile = t.game.Get<backend::model::Profile>();
        Task named = t.ui.UntilAnswered([&] { return profile.Nick == "Ada"; }, "the name typed instead");
        co_await named;
        EXPECT_EQ(t.game.State(), GameState::Menu) << "the Enter that ended it started no match";
    });
    // The refused name is dropped as well as its flag, so it cannot be sent on a later connection.
    EXPECT_EQ(data.InputName, "");
    EXPECT_EQ(NickOnServer(server), "Ada");
    // One entry, for the refusal; accepting "Ada" added none.
    EXPECT_EQ(t.game.Get<ui::model::Notifactions>().Entries.size(), 1u);

    // Nothing is sent again, nor told again.
    t.ui.Run([&]() -> Task {
        // The toast and the profile are closed first, so that a toast seen after the next match
        // search could only be a new one.
        co_await t.ui.Tap("NoticeToast");
        co_await t.ui.TapAt({20, 20});
        co_await t.ui.UntilHidden("Profile");
        t.game.Get<app::StateMenu>().OnStageClick(0, "");
        co_await t.game.UntilState(GameState::MatchMaking);
        t.game.Get<core::SignalBus>().Fire(core::StateCommand(core::StateCmd::ExitMatchmaking));
        co_await t.game.UntilState(GameState::Menu);
        // A few frames give a repeated notice time to show before the check that there is none.
        co_await t.ui.Frames(5);
        EXPECT_FALSE(t.ui.IsShown("NoticeToast"));
    });
    EXPECT_EQ(t.game.Get<ui::model::Notifactions>().Entries.size(), 1u);
}

// Same refusal, but the answer arrives while the game searches for the first match: the notice has
// to be held until the player is back in the menu.
TEST(FirstSession, ARefusalDuringTheFirstMatchIsToldBackInTheMenu)
{
    ServerProcess server(match::testing::ServerOptions());
    harness::GameUi::Options options;
    options.server = server.RestUrl();
    Tutorial t(options);
    auto& data = t.game.Get<model::TutorialData>();
    // A reference to the live list, so the checks during and after the run see its current
    // entries.
    const auto& notices = t.game.Get<ui::model::Notifactions>().Entries;
    t.ui.Run([&]() -> Task {
        co_await t.game.UntilState(GameState::Connecting);
        data.InputName = Refused::Nickname;
        data.WasSet = true;
        // With this flag set the session goes on from the menu to matchmaking by itself; the test
        // above leaves it alone and stays in the menu.
        data.TutorialPlayedInCurrentlySession = true;
        co_await t.game.UntilState(GameState::MatchMaking);
        co_await t.ui.UntilAnswered([&] { return !data.WasSet; }, "the server's answer to the nickname");
        // The answer is already in, so a notice shown too early would turn up within these frames.
        co_await t.ui.Frames(3);
        EXPECT_TRUE(notices.empty()) << "no notice over the search for the first match";
        t.game.Get<core::SignalBus>().Fire(core::StateCommand(core::StateCmd::ExitMatchmaking));
        co_await t.game.UntilState(GameState::Menu);
        co_await t.ui.UntilText("NoticeToast/Text", app::NicknameRefusalNotice::NoticeFor(Refused::Nickname));
    });
    EXPECT_EQ(notices.size(), 1u);
}

} // namespace
} // namespace quadlo::tutorial
