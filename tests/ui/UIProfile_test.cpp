/*
 * Edits the nickname and shares from the profile screen of a full game running against a server
 * process. A name goes from the input field through a check of its length to the server, and
 * reaches the Profile model when the server takes it. A name that is refused or cannot be sent
 * leaves the model alone, puts the current name back in the field and raises a notice toast.
 * Sharing is checked through the text the desktop share sheet last passed on and through its
 * toast.
 */
#include "ui/UIProfile.h"

#include "backend/Models.h"
#include "engine/ui/InputField.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MenuFixture.h"
#include "ui/DeepLinking.h"
#include "ui/DesktopShareSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using match::testing::ServerOptions;
using match::testing::ServerProcess;

TEST(UIProfile, ANicknameTooShortIsNotSentAndAValidOneIs)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    auto& profile = game.Get<backend::model::Profile>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        // A copy, because the model's name changes later in the test and the old one is still
        // needed for comparison.
        const std::string before = profile.Nick;
        co_await game.ui.Tap("ProfileButton");
        EXPECT_TRUE(game.ui.IsShown("Profile"));
        EXPECT_EQ(game.ui.Text("Profile/UniqueID"), profile.UserID);
        EXPECT_EQ(game.ui.Text("Profile/WinPercentage"), "No Games Yet");
        auto& nick = *game.ui.Find("Profile/Nick").GetComponent<engine::ui::InputField>();
        EXPECT_EQ(nick.Text(), before);

        // Emptied first, so that the field holds just the characters typed next.
        nick.SetTextWithoutNotify("");
        // Six characters, but two once the outer spaces are gone. The refusal shows that spaces do
        // not count towards the length, while the three letters of "Ada" are enough further down.
        co_await game.ui.Type("Profile/Nick", "  ab  ");
        co_await game.ui.Press(engine::ui::Key::Enter);
        EXPECT_EQ(nick.Text(), before) << "the current name again";
        co_await game.ui.UntilText("NoticeToast/Text", UIProfile::InvalidText);
        co_await game.ui.Tap("NoticeToast");
        // A few frames in which a request, had one been made, could go out before the server's
        // record is searched.
        co_await game.ui.Frames(2);
        // The refusal happens in the game itself: the server has seen no request on this player's
        // nick path.
        EXPECT_TRUE(server.Seen("/user/" + core::LocalStoreController::UniqueUserId() + "/nick").empty());

        nick.SetTextWithoutNotify("");
        co_await game.ui.Type("Profile/Nick", "Ada");
        co_await game.ui.Press(engine::ui::Key::Enter);
        // Waits on the model and not on the field, which already reads "Ada" from the typing and
        // would prove nothing.
        Task named = game.ui.UntilAnswered([&] { return profile.Nick == "Ada"; }, "the new name");
        co_await named;
        co_await game.ui.Frames(2);
        EXPECT_EQ(nick.Text(), "Ada");
        EXPECT_TRUE(game.ui.IsShown("Profile")) << "the Enter that ended the edit is the field's alone";
        EXPECT_EQ(game.State(), core::GameState::Menu);
    });
}

TEST(UIProfile, ANameTheServerNeverGetsIsToldAndTheCurrentOneShownAgain)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    auto& profile = game.Get<backend::model::Profile>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        const std::string before = profile.Nick;
        co_await game.ui.Tap("ProfileButton");
        auto& nick = *game.ui.Find("Profile/Nick").GetComponent<engine::ui::InputField>();

        // Stopped after the profile is open, so that reaching home still works and the request for
        // the new name is the one that fails.
        server.Stop();
        nick.SetTextWithoutNotify("");
        co_await game.ui.Type("Profile/Nick", "Ada");
        co_await game.ui.Press(engine::ui::Key::Enter);
        Task unsaved = game.ui.UntilAnswered([&] { return game.ui.IsShown("NoticeToast"); }, "the failed request");
        co_await unsaved;
        // The toast marks the end of the failed request; before it the field may still show the
        // typed name.
        EXPECT_EQ(game.ui.Text("NoticeToast/Text"), UIProfile::UnsavedText);
        EXPECT_EQ(nick.Text(), before) << "not shown as if it were taken";
        EXPECT_EQ(profile.Nick, before);
    });
}

TEST(UIProfile, ATapOnTheIdPassesOnTheInvitationAndTheShareButtonAPicture)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("ProfileButton");
        co_await game.ui.Tap("Profile/IdBox");
        const std::string& shared = game.Get<DesktopShareSheet>().LastShared();
        // Looks for the link part with the player's id directly behind it, and leaves the wording
        // around it free.
        EXPECT_NE(shared.find(game.Get<DeepLinking>().MatchStringUserId() + core::LocalStoreController::UniqueUserId()),
                  std::string::npos)
            << shared;
        EXPECT_TRUE(game.ui.IsShown("Profile")) << "a tap on the id does not close the profile";

        // Headless there is no window to take a picture of; the toast says so.
        co_await game.ui.Tap("Profile/ShareButton");
        co_await game.ui.UntilText("NoticeToast/Text", DesktopShareSheet::NoScreenText);
    });
}

} // namespace
} // namespace quadlo::ui
