#include "ui/StoreRating.h"

#include "app/scenes/AlertPanel.h"
#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/Restart.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "tests/core/StoreFixture.h"
#include "tests/harness/GameUi.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/UIAlert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

using engine::Task;

constexpr const char* RatingPage = "https://quadlo.example.net/rate.html";
constexpr const char* Frame = "RatingAlert/Backdrop/Frame";
constexpr const char* Rate = "RatingAlert/Backdrop/Frame/Buttons/Choice0";
constexpr const char* Later = "RatingAlert/Backdrop/Frame/Buttons/Choice1";

// The rating question on a screen of its own, with the device's store and the account's wins;
// the links it would hand to the desktop are recorded.
struct RatingFixture : testing::ScreenFixture {
    explicit RatingFixture(int wins, std::string page = RatingPage) { Start(wins, std::move(page)); }

    // A start of the game on the same device.
    void Start(int wins, std::string page = RatingPage)
    {
        rating.reset();
        store.reset();
        scene.FlushDestroyed();
        store = std::make_unique<core::LocalStoreController>(folder.Path());
        profile.GamesWon = wins;
        UIAlert& alert = app::scenes::AlertPanel(scene.Root(), "RatingAlert");
        rating =
            std::make_unique<StoreRating>(bus, *store, profile, alert, std::move(page), [this](const std::string& url) {
                opened.push_back(url);
                return true;
            });
        ui.Frame();
    }
    void Request()
    {
        bus.Fire(core::StoreRatingRequest{});
        ui.Frame();
    }

    core::testing::TempFolder folder;
    backend::model::Profile profile;
    std::unique_ptr<core::LocalStoreController> store;
    std::unique_ptr<StoreRating> rating;
    std::vector<std::string> opened;
};

TEST(StoreRating, AWinningPlayerIsAskedOnceAndRateOpensTheRatingPage)
{
    RatingFixture game(StoreRating::WinsBeforeAsking);
    game.Request();
    ASSERT_TRUE(game.ui.IsShown(Frame));
    EXPECT_EQ(game.ui.Text(std::string(Frame) + "/Title"), "Enjoying Quadlo?");
    EXPECT_EQ(game.ui.Text(std::string(Frame) + "/Message"), StoreRating::Message);
    EXPECT_EQ(game.ui.Text(Rate), "Rate");
    EXPECT_EQ(game.ui.Text(Later), "Not now");
    EXPECT_TRUE(game.store->RatingAsked()) << "kept as asked the moment it shows";
    game.Request(); // another match while it shows
    game.ui.Run([&]() -> Task { co_await game.ui.Tap(Rate); });
    EXPECT_EQ(game.opened, std::vector<std::string>{RatingPage});
    EXPECT_FALSE(game.ui.IsShown(Frame));

    game.Request();
    EXPECT_FALSE(game.ui.IsShown(Frame)) << "asked twice";
    game.Start(StoreRating::WinsBeforeAsking + 10);
    game.Request();
    EXPECT_FALSE(game.ui.IsShown(Frame)) << "asked again after a restart";
    EXPECT_EQ(game.opened.size(), 1u);
}

TEST(StoreRating, NotNowOnlyClosesAndTheQuestionNeverComesBack)
{
    RatingFixture game(StoreRating::WinsBeforeAsking + 1);
    game.Request();
    game.ui.Run([&]() -> Task { co_await game.ui.Tap(Later); });
    EXPECT_FALSE(game.ui.IsShown(Frame));
    EXPECT_TRUE(game.opened.empty());
    game.Start(StoreRating::WinsBeforeAsking + 1);
    game.Request();
    EXPECT_FALSE(game.ui.IsShown(Frame));
}

TEST(StoreRating, ANewcomerIsNotAskedUntilEnoughWinsNorWithoutAWebRatingPage)
{
    struct Case {
        int wins;
        const char* page;
    };
    const Case cases[] = {
        {0, RatingPage},
        {StoreRating::WinsBeforeAsking - 1, RatingPage},
        {10, ""},
        {10, "file:///etc/passwd"},
        {10, "javascript:alert(1)"},
        {10, "mailto:someone@example.net"},
        {10, "https://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " wins, page '" + c.page + "'");
        RatingFixture game(c.wins, c.page);
        game.Request();
        EXPECT_FALSE(game.ui.IsShown(Frame));
        EXPECT_FALSE(game.store->RatingAsked()) << "the one question is not spent";
        // Once the player has won enough on a game with a rating page, the question comes.
        game.Start(StoreRating::WinsBeforeAsking);
        game.Request();
        EXPECT_TRUE(game.ui.IsShown(Frame));
    }
}

TEST(StoreRating, TheGameAsksAboveEveryScreenAndARestartLeavesOneQuestion)
{
    harness::GameUi game;
    game.ui.Run([&]() -> Task {
        co_await game.UntilState(core::GameState::Connecting);
        game.Get<backend::model::Profile>().GamesWon = StoreRating::WinsBeforeAsking;
        game.Get<core::SignalBus>().Fire(core::StoreRatingRequest{});
        co_await game.ui.UntilShown(Frame);
        co_await game.ui.TapAt({5, 5}); // beside the question: nothing happens
        EXPECT_TRUE(game.ui.IsShown(Frame));
        co_await game.ui.Tap(Later);
        EXPECT_TRUE(game.Get<core::LocalStoreController>().RatingAsked());

        core::Restart::DoNow("Loading");
        co_await game.UntilState(core::GameState::Connecting);
        int questions = 0;
        for (const auto& child : game.App().Loop().PersistentScene().Root().Children())
            questions += child->Name() == "RatingAlert" && !child->IsDestroyed();
        EXPECT_EQ(questions, 1);
    });
}

} // namespace
} // namespace quadlo::ui
