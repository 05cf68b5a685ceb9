/*
 * Plays the chat menu inside a running online match against a real server and a second player. A
 * tap travels from the menu's button to a chat event on the bus, to the own bubble and, for a
 * phrase, on to the server, and the tests look at each of these stations. `IntoMatch` has to come
 * first, and the `Heard` recorder is set up before the game runs so that it counts from the start.
 */
#include "ui/UIChatMenu.h"

#include "backend/Chat.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/ui/Pager.h"
#include "tests/harness/Heard.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MatchFixture.h"
#include "tests/ui/MenuFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using harness::Heard;
using match::testing::Opponent;
using match::testing::ServerOptions;
using match::testing::ServerProcess;

TEST(UIChatMenu, APhraseTappedIsSentOnceShownAsTheOwnBubbleAndClosesTheMenu)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    Opponent rival(server, "Rival");
    Heard<core::UIChatEvent> chat(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::IntoMatch(game, rival);
        EXPECT_FALSE(game.ui.IsShown("ChatMenu")) << "the menu waits for its button";
        co_await game.ui.Tap("ChatButton");
        EXPECT_TRUE(game.ui.IsShown("ChatMenu"));
        EXPECT_EQ(game.ui.Text("ChatMenu/Message4"), "Oops");

        co_await game.ui.Tap("ChatMenu/Message4");
        EXPECT_EQ(chat.Count(), 1u);
        // `EXPECT_EQ` does not stop the test, and gtest's `ASSERT_EQ` leaves by a plain `return`,
        // which a coroutine may not contain. This check leaves with `co_return` instead, before
        // `Last()` is asked for an event that never came.
        if (chat.Count() == 0)
            co_return;
        EXPECT_EQ(chat.Last().msgType, 4);
        EXPECT_FALSE(chat.Last().remote);
        // A second tap while the menu shrinks away sends nothing more.
        co_await game.ui.TapAt(game.ui.Centre(game.ui.Find("ChatMenu/Message1")));
        co_await game.ui.UntilHidden("ChatMenu");
        EXPECT_EQ(chat.Count(), 1u) << "a tap on a closing menu sends nothing";
        EXPECT_EQ(game.ui.Text("ChatDisplay/Text"), "Oops");

        const auto path = "/user/" + rival.player.id + "/game/chat?v=0";
        co_await game.ui.UntilAnswered(
            [&] {
                // Asked with the rival's id and token, so a hit means the phrase has arrived where
                // the other player can fetch it.
                return server.Http("GET", path, "", rival.player.token).body.find("\"msgType\":4") != std::string::npos;
            },
            "the phrase on the server");
        // `Message1` was tapped on the closing menu. The text also matches longer types that begin
        // with 1, such as 10003, so none of those may be there either.
        EXPECT_EQ(server.Http("GET", path, "", rival.player.token).body.find("\"msgType\":1"), std::string::npos);

        // The bubble goes away by itself.
        co_await game.ui.Seconds(4);
        EXPECT_FALSE(game.ui.IsShown("ChatDisplay/Text"));
    });
}

TEST(UIChatMenu, ThePageSwitchTurnsBetweenPhrasesAndEmojisAndTheBackgroundClosesWithoutSending)
{
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    Opponent rival(server, "Rival");
    Heard<core::UIChatEvent> chat(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::IntoMatch(game, rival);
        co_await game.ui.Tap("ChatButton");
        // The reference is used again after the menu has closed and reopened, so the pager must
        // outlive the hiding.
        auto& pager = *game.ui.Find("ChatPages").GetComponent<engine::ui::Pager>();
        EXPECT_EQ(pager.CurrentPage(), 0);
        EXPECT_TRUE(game.ui.IsShown("ToEmojis")) << "the switch shows where it leads";
        EXPECT_FALSE(game.ui.IsShown("ToPhrases"));

        co_await game.ui.Tap("CarouselButton");
        co_await game.ui.Seconds(1);
        EXPECT_EQ(pager.CurrentPage(), 1);
        EXPECT_TRUE(game.ui.IsShown("ToPhrases"));
        EXPECT_FALSE(game.ui.IsShown("ToEmojis"));
        co_await game.ui.Tap("ChatMenu/Emoji10003");
        EXPECT_EQ(chat.Count(), 1u);
        if (chat.Count() == 0)
            co_return;
        EXPECT_EQ(chat.Last().msgType, 10003);
        co_await game.ui.UntilHidden("ChatMenu");
        EXPECT_TRUE(game.ui.IsShown("ChatDisplay/Emoji"));

        co_await game.ui.Tap("ChatButton");
        // The reopened menu is still on page 1, where the emoji was tapped, so one turn leads back
        // to page 0.
        co_await game.ui.Tap("CarouselButton");
        co_await game.ui.Seconds(1);
        EXPECT_EQ(pager.CurrentPage(), 0) << "from the last page back to the first";
        EXPECT_TRUE(game.ui.IsShown("ToEmojis"));

        co_await game.ui.TapAt({5, 5}); // the dimmed background, outside the panel
        co_await game.ui.UntilHidden("ChatMenu");
        // The one event is still the emoji's from before.
        EXPECT_EQ(chat.Count(), 1u);
    });
}

} // namespace
} // namespace quadlo::ui
