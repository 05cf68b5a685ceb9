/*
 * Walks through the friends screen of a logged-in game against a real server: searching, adding,
 * listing and inviting. Each screen test waits for the home screen, opens the friends screen by
 * its button and then switches between the list tab and the search tab. Answers reach the backend
 * models first and the screen from there, so some waits watch a model and others watch the text or
 * node that shows it. The last test hands entries straight to the list component, to see how it
 * treats its nodes.
 */
#include "ui/UIFriendsScreen.h"

#include "backend/Models.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "tests/backend/ServerFixture.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MenuFixture.h"
#include "tests/ui/SocialFixture.h"
#include "ui/DeepLinking.h"
#include "ui/DesktopShareSheet.h"
#include "ui/UIFriendsList.h"
#include "ui/UIFriendsSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using backend::testing::Player;
using backend::testing::RegisterPlayer;
using engine::Task;
using harness::GameUi;
using match::testing::ServerOptions;
using match::testing::ServerProcess;
using testing::DeviceId;

TEST(UIFriendsScreen, APlayerFoundByIdIsAddedAndThenListedAsAnOnlineFriend)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    // Registered with the server alone; the device learns of this player through the search.
    const Player rival = RegisterPlayer(server, "Rival");
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("FriendsButton");
        EXPECT_TRUE(game.ui.IsShown("FriendsScreen"));
        EXPECT_EQ(game.ui.Text("FriendsCount"), "(0)");

        co_await game.ui.Tap("ToggleSearch");
        EXPECT_FALSE(game.ui.IsShown("TabList"));
        EXPECT_EQ(game.ui.Text("MyID"), game.Get<backend::model::Profile>().UserID);
        EXPECT_FALSE(game.ui.IsShown("SearchButton")) << "nothing typed yet";
        co_await game.ui.Type("SearchText", rival.id);
        EXPECT_TRUE(game.ui.IsShown("SearchButton"));
        server.Pause(); // on loopback the answer could otherwise come before the spinner is looked at
        co_await game.ui.Tap("SearchButton");
        EXPECT_TRUE(game.ui.IsShown("SearchSpinner"));
        // The box with the own id gives way while a search runs.
        EXPECT_FALSE(game.ui.IsShown("SearchBoxMyID"));
        server.Resume();
        co_await game.ui.UntilShown("SearchResultList/Nickname");
        EXPECT_FALSE(game.ui.IsShown("SearchSpinner"));
        EXPECT_EQ(game.ui.Text("SearchResultList/Nickname"), "Rival");
        EXPECT_FALSE(game.ui.IsShown("SearchResultList/Challenge")) << "not a friend yet";

        co_await game.ui.Tap("SearchResultList/Add");
        // Expected right after the tap; the wait for the friend's id comes only afterwards.
        EXPECT_TRUE(game.ui.IsShown("SearchResultList/Challenge"));
        auto& ids = game.Get<backend::model::FriendIds>();
        // The model has to hold the friend before the list tab is opened and its count is read.
        co_await game.ui.UntilAnswered([&] { return ids.Count() == 1; }, "the friend added");

        co_await game.ui.Tap("ToggleList");
        co_await game.ui.UntilText("FriendsCount", "(1)");
        co_await game.ui.UntilShown("FriendsList/Nickname");
        EXPECT_EQ(game.ui.Text("FriendsList/Nickname"), "Rival");
        EXPECT_TRUE(game.ui.IsShown("FriendsList/Online")) << "just registered";
        EXPECT_FALSE(game.ui.IsShown("FriendsList/LastSeen"));
        EXPECT_TRUE(game.ui.IsShown("FriendsList/Challenge"));
        // Seen from the other side: the rival's own friend list on the server names this device,
        // so adding works both ways.
        EXPECT_EQ(rival.Get(server, "/friends/list").body.find(DeviceId()) != std::string::npos, true);
    });
}

TEST(UIFriendsScreen, TheInviteButtonPassesOnTheInvitationWithTheOwnProfileLink)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("FriendsButton");
        co_await game.ui.Tap("InviteButton");
        const std::string& shared = game.Get<DesktopShareSheet>().LastShared();
        const std::string prefix = game.Get<DeepLinking>().MatchStringUserId();
        // The greeting is nine characters and the line break the tenth, hence the 10.
        EXPECT_EQ(shared.substr(0, 10), "Hi there!\n");
        const auto at = shared.find(prefix);
        EXPECT_NE(at, std::string::npos) << shared;
        // If the link is missing, `find` gives `npos`, and `substr` throws for a start past the
        // end. The failed check above does not stop the test, so `min` turns that start into the
        // text's size: an empty string is compared, and the test reports a mismatch instead of an
        // exception.
        EXPECT_EQ(DeepLinking::UserIdOf(shared.substr(std::min(at, shared.size())), prefix), DeviceId())
            << "a link that opens this profile";
        // The headless game has no clipboard, and says so.
        co_await game.ui.UntilText("NoticeToast/Text", DesktopShareSheet::NoClipboardText);
        EXPECT_TRUE(game.ui.IsShown("FriendsScreen")) << "the screen stays open";

        // The notice stays until tapped, so it leaves the screen's controls free: each tap
        // below throws when the notice would take it.
        co_await game.ui.Tap("ToggleSearch");
        co_await game.ui.Tap("SearchText");
        co_await game.ui.Tap("ToggleList");
        co_await game.ui.Tap("InviteButton");
        EXPECT_TRUE(game.ui.IsShown("NoticeToast"));
        co_await game.ui.Tap("NoticeToast");
        EXPECT_FALSE(game.ui.IsShown("NoticeToast"));
        EXPECT_TRUE(game.ui.IsShown("FriendsScreen")) << "the tap closed only the notice";
    });
}

TEST(UIFriendsScreen, ASearchWithoutHitsShowsTheEmptyBoxUntilTheTextChanges)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("FriendsButton");
        co_await game.ui.Tap("ToggleSearch");
        co_await game.ui.Type("SearchText", "nobody-here");
        co_await game.ui.Tap("SearchButton");
        co_await game.ui.UntilShown("BoxEmptyResult");
        // After an empty answer the button stays away until the text changes, so the same search
        // cannot be tapped again.
        EXPECT_FALSE(game.ui.IsShown("SearchButton"));
        EXPECT_FALSE(game.ui.IsShown("SearchResultList"));
        // New text puts the tab back to where it was before the search: the empty box goes, the
        // button and the own id return.
        co_await game.ui.Type("SearchText", "x");
        EXPECT_FALSE(game.ui.IsShown("BoxEmptyResult"));
        EXPECT_TRUE(game.ui.IsShown("SearchButton"));
        EXPECT_TRUE(game.ui.IsShown("SearchBoxMyID"));
    });
}

TEST(UIFriendsScreen, ASearchLeftRunningWhenTheScreenClosesStillShowsItsHitsOnReturn)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    const Player rival = RegisterPlayer(server, "Rival");
    auto& bus = game.Get<core::SignalBus>();
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("FriendsButton");
        co_await game.ui.Tap("ToggleSearch");
        co_await game.ui.Type("SearchText", rival.id);
        server.Pause(); // the answer waits until the screen is gone
        co_await game.ui.Tap("SearchButton");
        // Makes sure the search is under way before the screen is hidden; otherwise the rest would
        // not test an answer that arrives while nobody looks.
        EXPECT_EQ(game.ui.Find("TabSearch").GetComponent<UIFriendsSearch>()->State(), FriendsSearchState::Searching);
        bus.Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleFriends)); // hidden mid-search
        EXPECT_FALSE(game.ui.IsShown("FriendsScreen"));
        server.Resume();
        auto& result = game.Get<backend::model::FriendsSearchResult>();
        // The screen is hidden, so the wait watches the model. `Entries` is an optional and holds
        // a value once the answer is in.
        co_await game.ui.UntilAnswered([&] { return result.Entries.has_value(); }, "the search's answer");
        // The screen comes back on the search tab it was left on, with the hit filled in although
        // the answer came while it was hidden.
        co_await game.ui.Tap("FriendsButton");
        EXPECT_TRUE(game.ui.IsShown("TabSearch"));
        EXPECT_EQ(game.ui.Text("SearchResultList/Nickname"), "Rival");
    });
}

// Calls `ShowResults` directly with lists of 20, 12 and no entries, and checks that the nodes made
// for the longest list are kept and merely hidden when fewer are needed.
TEST(UIFriendsList, EntriesAreReusedAndOnlyTheFirstOnesFilledWhenTheListShrinks)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    // Makes `n` distinct entries, from "id0" with "Player 0" upwards.
    const auto entries = [](int n) {
        std::vector<wire::FriendEntry> list;
        for (int i = 0; i < n; ++i)
            list.push_back({"id" + std::to_string(i), "Player " + std::to_string(i), "DE", 1, 0});
        return list;
    };
    game.ui.Run([&]() -> Task {
        co_await testing::UntilHome(game);
        co_await game.ui.Tap("FriendsButton");
        auto& list = *game.ui.Find("FriendsList").GetComponent<UIFriendsList>();
        engine::Node& container = *list.parent;
        list.ShowResults(entries(20));
        EXPECT_EQ(container.Children().size(), 20u);
        // The address identifies the node: the same pointer after the next call means it was
        // reused and not built anew.
        engine::Node* first = container.Children()[0].get();
        list.ShowResults(entries(12));
        EXPECT_EQ(container.Children().size(), 20u) << "none destroyed";
        EXPECT_EQ(container.Children()[0].get(), first);
        int shown = 0;
        // Of the 20 nodes kept, 12 are active and the other 8 are hidden.
        for (const auto& child : container.Children())
            shown += child->ActiveSelf();
        EXPECT_EQ(shown, 12);
        // No list at all is a case of its own beside an empty one; it hides every entry, the 12
        // just shown included.
        list.ShowResults(std::nullopt);
        for (const auto& child : container.Children())
            EXPECT_FALSE(child->ActiveSelf());
    });
}

} // namespace
} // namespace quadlo::ui
