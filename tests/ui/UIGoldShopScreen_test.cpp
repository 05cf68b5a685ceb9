/*
 * Checks the gold shop with and without the development store, from the tap on a pack to the gold
 * credited by the server. A payment is made on the device, kept as pending in a file there,
 * reported to the server, and consumed once the server has answered. The tests follow it through
 * the purchase events, the purchase screen, the Resources model and that file. The last test stops
 * the server between payment and credit and starts the game again on the same device folder, to
 * show that a payment is neither lost nor credited twice.
 */
#include "ui/UIGoldShopScreen.h"

#include "backend/Models.h"
#include "backend/Profile.h"
#include "core/Signals.h"
#include "tests/harness/Heard.h"
#include "tests/support/ServerProcess.h"
#include "tests/ui/MenuFixture.h"
#include "ui/EditorPurchase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quadlo::ui {
namespace {

using engine::Task;
using harness::GameUi;
using harness::Heard;
using quadlo::testing::ServerProcess;
using Kind = core::UIControlEvent::Kind;

int PurchaseReports(const ServerProcess& server)
{
    int n = 0;
    for (const auto& request : server.Seen("/user/"))
        n += request.ends_with("/gold/purchased");
    return n;
}

// A file that is missing gives an empty string, because the iterator over a stream that did not
// open is at its end from the beginning.
std::string PendingFile(const std::filesystem::path& folder)
{
    std::ifstream in(folder / EditorPurchase::PendingFileName);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UIGoldShopScreen, WithoutTheDevelopmentStoreTheShopSaysTheStoreIsUnavailable)
{
    // The server has the development store here too; it is the game, set up with Against instead
    // of WithDevStore, that lacks it.
    ServerProcess server({.args = {"--dev-store"}});
    GameUi game(testing::Against(server));
    testing::ControlEvents events(game.Get<core::SignalBus>());
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        EXPECT_TRUE(game.ui.IsShown("GoldShop/PanelUnavailable"));
        EXPECT_FALSE(game.ui.IsShown("GoldShop/PanelBuy"));
        EXPECT_TRUE(game.ui.IsShown("FreeGold")) << "free gold does not need the store";

        // The background closes the shop through its close animation, and so does its button.
        co_await game.ui.TapAt({20, 20});
        co_await game.ui.UntilHidden("GoldShop");
        // Opening and closing fire the same toggle, so each round trip adds two: 2 after the first
        // and 4 after the second.
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 2);
        co_await game.ui.Tap("HomeMenu/Gold");
        co_await game.ui.Tap("GoldShop/Safe/Frame/CloseButton");
        co_await game.ui.UntilHidden("GoldShop");
        EXPECT_EQ(events.Count(Kind::ToggleGoldShop), 4);
    });
}

TEST(UIGoldShopScreen, APackShowsTheSpinnerThenTheGoldTheServerCreditedAndIsConsumedAfterwards)
{
    ServerProcess server({.args = {"--dev-store"}});
    GameUi game(testing::WithDevStore(server));
    auto& store = game.Get<EditorPurchase>();
    // Created before the shop opens, so that the events of the whole purchase are heard.
    Heard<core::PurchaseEvent> paid(game.Get<core::SignalBus>());
    std::string transaction;
    game.ui.Run([&]() -> Task {
        co_await testing::OpenGoldShop(game);
        EXPECT_TRUE(game.ui.IsShown("GoldShop/PanelBuy"));
        EXPECT_FALSE(game.ui.IsShown("GoldShop/PanelUnavailable"));
        EXPECT_EQ(game.ui.Text("gold_tier5/Price"), "$1.00");
        EXPECT_EQ(game.ui.Text("gold_tier5/Gold"), "32,500 gold");

        co_await game.ui.Tap("gold_tier5");
        EXPECT_TRUE(game.ui.IsShown("PurchasedScreen/Spinner"));
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen/Card"));
        co_await game.ui.UntilShown("PurchasedScreen/Card");
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen/Spinner"));
        EXPECT_EQ(game.ui.Text("PurchasedScreen/Card/Amount"), "+32,500");
        // Kept so that the same payment can be reported a second time below.
        transaction = paid.Last().transactionId;
        EXPECT_EQ(transaction.rfind("desktop-", 0), 0u) << transaction;
        // 1,000 to start with plus the pack's 32,500.
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 33500);
        EXPECT_TRUE(store.Pending().empty()) << "consumed once credited";
        EXPECT_EQ(PurchaseReports(server), 1);

        co_await game.ui.Tap("PurchasedScreen/Card/CloseButton");
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen"));

        // The same payment reported again is answered with nothing granted: no gain to show.
        Heard<core::PurchaseEvent> purchases(game.Get<core::SignalBus>());
        // Calls the profile directly, past the store, with the transaction id of the payment
        // already credited. The spinner is checked with no wait in between, so it has to come up
        // within the call itself.
        game.Get<backend::Profile>().PurchasedGold(32500, "{}", "gold_tier5", "s", transaction);
        EXPECT_TRUE(game.ui.IsShown("PurchasedScreen/Spinner"));
        // The first event belongs to the report being under way, the second to its answer, which
        // carries the amount.
        co_await purchases.Until(game.ui, 2);
        EXPECT_EQ(purchases.Last().amount, 0);
        EXPECT_FALSE(game.ui.IsShown("PurchasedScreen"));
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 33500);
    });
}

TEST(UIGoldShopScreen, APaymentTheServerDidNotCreditIsReportedAgainAtTheNextStartAndCreditedOnce)
{
    ServerProcess server({.args = {"--dev-store"}});
    // The server is stopped and started again below, and the same account has to be there
    // afterwards for its gold to add up.
    server.KeepFolder();
    // Shared by the three games of this test, which makes them successive starts on one device.
    const std::filesystem::path folder = testing::DeviceFolder();
    std::string transaction;
    {
        // The block ends this game before the next one opens the same folder.
        GameUi game(testing::WithDevStore(server, folder));
        game.ui.Run([&]() -> Task {
            co_await testing::OpenGoldShop(game);
            // Stopped after the shop has opened and before the pack is tapped, so the payment goes
            // through on the device while its report cannot reach the server.
            server.Stop();
            co_await game.ui.Tap("gold_tier2");
            co_await game.ui.UntilHidden("PurchasedScreen");
        });
        // An empty list has to end the test here, since the next line reads its first element.
        // ASSERT_EQ does so with a plain return, which a coroutine does not allow, so the check
        // stands after Run.
        ASSERT_EQ(game.Get<EditorPurchase>().Pending().size(), 1u) << "kept until the server credits it";
        transaction = game.Get<EditorPurchase>().Pending().front().transactionId;
    }
    server.Start();
    // The second start finds the payment credited already, as when the app ended after the
    // credit and before the payment was consumed.
    for (const int granted : {12500, 0}) {
        SCOPED_TRACE(granted);
        // Read before the game starts, because the game takes the payment out of the file once it
        // is consumed.
        const std::string pending = PendingFile(folder);
        GameUi game(testing::WithDevStore(server, folder));
        Heard<core::PurchaseEvent> purchases(game.Get<core::SignalBus>());
        game.ui.Run([&]() -> Task {
            co_await testing::UntilHome(game);
            // The count is tested first, so that the last event is not asked for before there is
            // one.
            engine::Task reported = game.ui.UntilAnswered(
                [&] { return purchases.Count() > 0 && purchases.Last().status == core::PurchaseEventStatus::Done; },
                "the report of the payment");
            co_await reported;
            EXPECT_EQ(purchases.Last().transactionId, transaction);
            EXPECT_TRUE(purchases.Last().success);
            EXPECT_EQ(purchases.Last().amount, granted);
        });
        // 1,000 plus 12,500 in both passes: the second report is answered with 0 and leaves the
        // gold as it was.
        EXPECT_EQ(game.Get<backend::model::Resources>().Gold, 13500) << "credited once";
        EXPECT_TRUE(game.Get<EditorPurchase>().Pending().empty());
        EXPECT_EQ(PendingFile(folder).find(transaction), std::string::npos) << "consumed on disk too";
        // Puts the payment back as pending for the next pass. The unnamed stream is closed at the
        // end of the statement, so the text is on disk before the file is read again.
        std::ofstream(folder / EditorPurchase::PendingFileName) << pending;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quadlo::ui
