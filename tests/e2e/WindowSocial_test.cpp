// The social screens in the game's window on a virtual X display, reached by real X clicks and
// keys: the own profile sharing the invitation and a picture, a friend found by id and listed, the friend's profile,
// the friend's challenge as a toast, and the friend's phrase in their match as a bubble. The friend is a second player
// in a process of its own. Every picture must read, and the pictures stay in review/<test> beside the test program for
// a person to look at.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/WindowFixture.h"
#include "ui/DesktopShareSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;
namespace fs = std::filesystem;

class WindowSocial : public WindowTest {};

TEST_F(WindowSocial, TheFriendsListAProfileAChallengeAndAChatBubbleShowInTheWindow)
{
    ServerProcess server(Server({"--warm-up", "2"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    SocialClient friendB(server, folder.Path() / "b", true);
    ClientProcess a(ClientCommand(
        {"XDG_PICTURES_DIR=" + (shots / "pictures").string(), "XDG_CACHE_HOME=" + (folder.Path() / "cache").string()},
        {"--skip-tutorial", "--server", server.RestUrl(), "--data", (folder.Path() / "a").string(), "--screenshots",
         shots.string(), "--timeout", "200"}));
    ASSERT_TRUE(a.WaitForText("state: Connecting -> Menu", Seconds(60))) << a.Transcript();
    const GameWindow window(Display());
    ASSERT_FALSE(window.Id().empty()) << "no window named Quadlo";
    std::vector<std::pair<std::string, Shot>> review;
    auto keep = [&](const std::string& name, const Shot& shot) {
        review.push_back({name, shot});
        KeepForReview(review);
    };
    auto showing = [&](const std::string& text) {
        return window.PictureUntil(
            shots, [&](const Shot& s) { return HasLabel(s, text); }, "\"" + text + "\"");
    };
    auto click = [&](const Shot& shot, const std::string& text) {
        const auto at = FrontLabelCentre(shot, text);
        ASSERT_TRUE(at) << shot.png << " shows no \"" << text << "\"";
        window.ClickAt(*at);
    };

    // The own profile passes on the invitation through the clipboard and a picture of itself
    // through the cache folder, its link on the clipboard; the toast says so.
    click(showing("Profile"), "Profile");
    const Shot own = showing("Share a picture");
    click(own, "Your id (tap to invite a friend):");
    const Shot copied = showing(ui::DesktopShareSheet::CopiedText);
    ExpectLabelsReadable(copied, {ui::DesktopShareSheet::CopiedText});
    click(own, "Share a picture");
    const Shot saved = window.PictureUntil(
        shots, [&](const Shot& s) { return HasLabelStarting(s, ui::DesktopShareSheet::SavedText); },
        "the saved screenshot's notice");
    keep("own-profile-shared", saved);
    ExpectLabelsReadable(saved, {"Share a picture"});
    const auto notice = std::find_if(saved.report["labels"].begin(), saved.report["labels"].end(), [](const auto& l) {
        return l["text"].is_string() &&
            l["text"].template get<std::string>().starts_with(ui::DesktopShareSheet::SavedText);
    });
    ASSERT_NE(notice, saved.report["labels"].end());
    click(saved, (*notice)["text"].get<std::string>()); // the notice stays until tapped away
    EXPECT_NE((*notice)["text"].get<std::string>().find(ui::DesktopShareSheet::LinkCopiedText), std::string::npos)
        << "the picture's link went on the window's clipboard: " << saved.png;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path() / "cache" / "quadlo" / "shared"))
        pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, 1) << "the shared picture is in the cache folder";
    window.ClickAt({270, 40}); // beside the profile's panel
    window.PictureUntil(
        shots, [&](const Shot& s) { return !HasLabel(s, "Share a picture"); }, "the home screen");

    // The friend is found by id, added, and listed as online.
    click(showing("Friends"), "Friends");
    click(showing("My friends"), "Search");
    const Shot search = showing("A player's id");
    click(search, "A player's id");
    // The field takes the keys once the game has seen the click (a frame or two, or more when
    // the machine is loaded).
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    window.Do("type --delay 60 " + friendB.Id());
    click(showing(friendB.Id()), "Search");
    const Shot found = showing(friendB.Nick());
    ExpectLabelsReadable(found, {friendB.Nick(), "Search", "+"});
    click(found, "+");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    click(found, "My friends");
    const Shot list = window.PictureUntil(
        shots, [&](const Shot& s) { return HasLabel(s, friendB.Nick()) && HasLabel(s, "Online"); },
        "the friend online in the list");
    ExpectLabelsReadable(list, {friendB.Nick(), "Online", "(1)", "VS", "My friends", "Invite a friend"});
    EXPECT_TRUE(HasLabel(list, "(1)")) << list.png;
    EXPECT_TRUE(HasLabel(list, "VS")) << list.png << ": a friend can be challenged from the list";
    keep("friends-list", list);

    // The friend's profile, from the list.
    click(list, friendB.Nick());
    const Shot profile = showing("Remove");
    ExpectLabelsReadable(profile, {friendB.Nick(), "Online", "Remove", "Challenge", "No Games Yet", "0 of 0"});
    EXPECT_TRUE(HasLabel(profile, "Challenge")) << profile.png;
    EXPECT_TRUE(HasLabel(profile, "Online")) << profile.png;
    EXPECT_TRUE(HasLabel(profile, "No Games Yet")) << profile.png;
    keep("profile", profile);
    window.ClickAt({270, 40}); // beside the profile's panel
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    window.ClickAt({270, 40}); // and beside the friends screen's
    window.PictureUntil(
        shots, [&](const Shot& s) { return !HasLabel(s, "My friends"); }, "the home screen");

    // The friend challenges: the toast offers to play now.
    friendB.Do("tap FriendsButton");
    friendB.Do("shown FriendsList/Add"); // B is on A's list, A not yet on B's
    friendB.Do("tap FriendsList/Add");
    friendB.Do("tap FriendsList/Challenge");
    friendB.Do("tap Card0/Preview");
    const Shot toast = window.PictureUntil(
        shots, [&](const Shot& s) { return HasLabelStarting(s, "challenges you in "); }, "the incoming challenge");
    ExpectLabelsReadable(toast, {friendB.Nick(), "Play", "Reject"});
    EXPECT_TRUE(HasLabel(toast, friendB.Nick())) << toast.png;
    EXPECT_TRUE(HasLabel(toast, "Reject")) << toast.png;
    keep("challenge-toast", toast);
    click(toast, "Play");
    friendB.Do("shown ChallengeAccepted");
    friendB.Do("tap ChallengeAccepted/ButtonPlay");
    ASSERT_TRUE(a.WaitForText("state: MatchMaking -> InGame", Seconds(60))) << a.Transcript();
    friendB.Do("state InGame");

    // In the match the friend's phrase rises as a bubble.
    friendB.Do("tap ChatButton");
    friendB.Do("tap ChatMenu/Message2");
    const Shot bubble = showing("Well played");
    ExpectLabelsReadable(bubble, {"Well played"});
    keep("chat-bubble", bubble);
    a.Terminate();
}

} // namespace
} // namespace quadlo::e2e
