// Two players, each the whole game in a process of its own, find each other by id, challenge
// each other and talk in their match, on a real server whose clock moves only when the test
// says so; and a player's shared invitation opens his profile on a third device.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/ProcessFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>

namespace quadlo::e2e {
namespace {

using namespace testing;
using std::chrono::seconds;

// Moves the server's clock and the devices' wall clocks on together, as time passes for all.
void Pass(const ServerProcess& server, std::initializer_list<SocialClient*> devices, int secondsPassed)
{
    server.Advance(seconds(secondsPassed));
    for (SocialClient* device : devices)
        device->Do("advance " + std::to_string(secondsPassed));
}

// Closes the friends screen by a tap beside its panel, which fetches the list again.
void CloseFriends(SocialClient& device)
{
    device.Do("tap-at 20 20");
    device.Do("hidden FriendsScreen");
}

// `from` challenges the first friend of its open list on the first stage; `to` is asked.
void Challenge(SocialClient& from, SocialClient& to)
{
    from.Do("tap FriendsList/Challenge");
    from.Do("tap Card0/Preview");
    to.Do("shown ChallengeIncoming");
}

// Opens the friends screen once the list shows `path` of its first friend.
void OpenFriends(SocialClient& device, const std::string& path)
{
    device.Do("tap FriendsButton");
    device.Do("shown " + path);
}

TEST(Social, TwoPlayersFindEachOtherChallengeEachOtherAndTalkInTheirMatch)
{
    ServerProcess server(SocialServer());
    core::testing::TempFolder folder;
    SocialClient a(server, folder.Path() / "a");
    SocialClient b(server, folder.Path() / "b");
    ASSERT_NE(a.Nick(), b.Nick());

    // A finds B by id and adds B.
    a.Do("tap FriendsButton");
    a.Do("tap ToggleSearch");
    a.Do("type SearchText " + b.Id());
    a.Do("tap SearchButton");
    a.Do("shown SearchResultList/Nickname");
    EXPECT_EQ(a.Text("SearchResultList/Nickname"), b.Nick());
    a.Do("tap SearchResultList/Add");
    a.Do("tap ToggleList");
    a.Do("until-text FriendsCount (1)");
    a.Do("shown FriendsList/Online");
    EXPECT_EQ(a.Text("FriendsList/Nickname"), b.Nick());

    // A challenges B on the first stage; B cannot play now.
    Challenge(a, b);
    a.Do("shown ChallengeSentToast");
    EXPECT_EQ(b.Text("ChallengeIncoming/Nick"), a.Nick());
    b.Do("tap ChallengeIncoming/ButtonAbort");
    a.Do("shown ChallengeRejected");
    EXPECT_EQ(a.Text("ChallengeRejected/Text"), b.Nick() + " cannot play right now");

    // Again, and this time B plays: A hears that B is ready, and both land in one match.
    OpenFriends(a, "FriendsList/Challenge");
    Challenge(a, b);
    EXPECT_EQ(b.Text("ChallengeIncoming/Stage").find("challenges you in "), 0u);
    b.Do("tap ChallengeIncoming/ButtonPlay");
    a.Do("shown ChallengeAccepted");
    EXPECT_EQ(a.Text("ChallengeAccepted/Nick"), b.Nick());
    a.Do("tap ChallengeAccepted/ButtonPlay");
    a.Do("state InGame");
    b.Do("state InGame");
    a.Do("until-text OtherPlayer/Name " + b.Nick());
    b.Do("until-text OtherPlayer/Name " + a.Nick());
    Pass(server, {&a, &b}, 2); // past the warm-up
    a.Do("hidden Warmup");

    // A phrase from B and an emoji from A, each a bubble on the other side.
    b.Do("tap ChatButton");
    b.Do("tap ChatMenu/Message2");
    a.Do("until-text ChatDisplay/remote/Text Well played");
    a.Do("tap ChatButton");
    a.Do("tap CarouselButton");
    a.Do("seconds 1");
    a.Do("tap ChatMenu/Emoji10003");
    a.Do("hidden ChatMenu");
    b.Do("shown ChatDisplay/remote/Emoji");
    EXPECT_EQ(b.Do("picture ChatDisplay/remote/Emoji")["picture"], "emoji/cool");

    // B leaves; A gives the match up and goes back to the menu.
    b.Quit();
    a.Do("tap MenuButton");
    a.Do("tap GiveupButton");
    a.Do("state GameOver");
    a.Do("tap QuitButton");
    a.Do("state Menu");
    a.Do("shown BackButton"); // the menu comes back on the stage selection, and Back works at once
    a.Do("tap BackButton");
    a.Do("shown HomeMain");

    // B stays away: online at first, "recently" past five minutes, minutes past ten.
    OpenFriends(a, "FriendsList/Online");
    CloseFriends(a);
    Pass(server, {&a}, 6 * 60);
    OpenFriends(a, "FriendsList/LastSeen");
    a.Do("until-text FriendsList/LastSeen Seen: recently.");
    EXPECT_EQ(a.Do("hidden FriendsList/Online")["e"], "done");
    CloseFriends(a);
    Pass(server, {&a}, 5 * 60);
    OpenFriends(a, "FriendsList/LastSeen");
    a.Do("until-text FriendsList/LastSeen Seen: 11 min ago.");
}

TEST(Social, AnInvitationFollowedOnAnotherDeviceOpensTheProfileOfItsSender)
{
    ServerProcess server(SocialServer());
    core::testing::TempFolder folder;
    SocialClient a(server, folder.Path() / "a");
    a.Do("tap FriendsButton");
    a.Do("tap InviteButton");
    const std::string invitation = a.Do("shared")["text"];
    const auto at = invitation.find("https://");
    ASSERT_NE(at, std::string::npos) << invitation;

    SocialClient c(server, folder.Path() / "c");
    c.Do("link " + invitation.substr(at));
    c.Do("shown OtherProfile/Content");
    EXPECT_EQ(c.Text("OtherProfile/Nick"), a.Nick());
    c.Do("shown OtherProfile/FriendAdd");
}

} // namespace
} // namespace quadlo::e2e
