#include "ui/UIChatDisplay.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/ui/Image.h"
#include "tests/harness/Heard.h"
#include "tests/match/OnlineMatchFixture.h"
#include "tests/ui/MatchFixture.h"
#include "tests/ui/MenuFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using harness::Heard;
using match::testing::Opponent;
using match::testing::ServerOptions;
using match::testing::ServerProcess;

// What the opponent's bubble shows: a phrase, an emoji's picture, or nothing at all.
struct Received {
    int msgType;
    std::string text; // empty: no phrase shown
    std::string picture; // empty: no emoji shown
    bool viaServer = true; // else handed on as the chat controller would: this server refuses such types
};

TEST(UIChatDisplay, TheOpponentsMessagesRiseAsRemoteBubblesAndUnknownTypesShowNoWrongPhrase)
{
    const Received cases[] = {
        {2, "Well played", ""},    {8, "Bye", ""},
        {10003, "", "emoji/cool"}, {10999, "", "emoji/smile", false}, // not in the catalogue: its first emoji
        {9, "", "", false}, // past the phrases and below the emojis: nothing to read
        {-1, "", "", false},
    };
    ServerProcess server(ServerOptions());
    GameUi game(testing::Against(server));
    Opponent rival(server, "Rival");
    Heard<core::UIChatEvent> chat(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::IntoMatch(game, rival);
        for (const auto& c : cases) {
            const std::size_t before = chat.Count();
            if (c.viaServer) {
                EXPECT_EQ(rival.player.Get(server, "/game/chat/send?v=" + std::to_string(c.msgType)).status, 200);
            } else {
                game.Get<core::SignalBus>().Fire(core::UIChatEvent(c.msgType, true));
            }
            co_await game.ui.UntilAnswered([&] { return chat.Count() > before; }, "the opponent's message");
            co_await game.ui.Frames(2);
            EXPECT_TRUE(chat.Last().remote);
            EXPECT_TRUE(game.ui.IsShown("ChatDisplay/remote"));
            EXPECT_EQ(game.ui.IsShown("ChatDisplay/Text"), !c.text.empty()) << c.msgType;
            if (!c.text.empty()) {
                EXPECT_EQ(game.ui.Text("ChatDisplay/Text"), c.text);
            }
            EXPECT_EQ(game.ui.IsShown("ChatDisplay/Emoji"), !c.picture.empty()) << c.msgType;
            if (!c.picture.empty()) {
                EXPECT_EQ(game.ui.Find("ChatDisplay/Emoji").GetComponent<engine::ui::Image>()->Picture().name,
                          c.picture);
            }
            co_await game.ui.Seconds(4); // the bubble ends before the next
            server.Advance(std::chrono::seconds(4)); // and the server lets the rival talk again
            EXPECT_FALSE(game.ui.IsShown("ChatDisplay/remote")) << c.msgType;
        }
    });
}

} // namespace
} // namespace quadlo::ui
