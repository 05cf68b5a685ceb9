// The first session's and the menu's screens in the game's window on a virtual X display, opened
// by real X clicks (the tutorial played by the window's bot): the tutorial's steps with the
// nickname, the gold shop with its packs or its "unavailable" panel, a purchase's overlay, the
// settings, and the update alert of a build the server refuses. Every picture must read: its
// texts drawn, inside the window and clear of the phone's notch and bar. The pictures stay in
// review/<test> beside the test program, for a person to look at.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;
namespace fs = std::filesystem;

class WindowScreens : public WindowTest {};

// The notch and the home bar of the phone the window stands for, in window pixels. The screens
// keep clear of the bar; at the top they count on the same inset less a margin of their own.
constexpr int SafeTop = 80;
constexpr int SafeBottom = 80;
const std::string SafeArea = std::to_string(SafeTop) + "," + std::to_string(SafeBottom);

// Every label of the picture lies inside the window and above the home bar.
void ExpectInsideTheSafeArea(const Shot& shot)
{
    const Picture picture = Load(shot.png);
    for (const auto& label : shot.report["labels"]) {
        const auto& r = label["rect"];
        EXPECT_TRUE(r[0].get<int>() >= 0 && r[2].get<int>() <= picture.width && r[1].get<int>() >= 0 &&
                    r[3].get<int>() <= picture.height - SafeBottom)
            << shot.png << ": label " << label["name"] << " \"" << label["text"] << "\" at " << r
            << " leaves the safe area";
    }
}

// The texts of the screen in front read, and nothing leaves the safe area.
void ExpectReadable(const Shot& shot, const std::vector<std::string>& texts = {})
{
    ExpectLabelsReadable(shot, texts);
    ExpectInsideTheSafeArea(shot);
}

// Keeps the pictures of `folder` (and of the key's pictures) in review/<test> for a person.
void KeepForReview(const fs::path& folder)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path review = fs::read_symlink("/proc/self/exe").parent_path() / "review" / test->name();
    std::error_code error;
    fs::remove_all(review, error);
    fs::create_directories(review, error);
    for (const fs::path& from : {folder, folder / "key"})
        if (fs::exists(from))
            for (const auto& entry : fs::directory_iterator(from))
                if (entry.path().extension() == ".png" || entry.path().extension() == ".json")
                    fs::copy_file(entry.path(),
                                  review / (from.filename().string() + "-" + entry.path().filename().string()),
                                  fs::copy_options::overwrite_existing, error);
}

// The game in its window on a display of the test's own, clicked and pictured with real X input.
class Window {
public:
    explicit Window(const std::string& display) : _x("DISPLAY=" + display + " xdotool ") {}

    bool Find()
    {
        _id = Shell(_x + "search --sync --name '^Quadlo$' | head -n 1");
        if (!_id.empty())
            Shell(_x + "windowfocus --sync " + _id);
        return !_id.empty();
    }
    void Click(std::array<int, 2> at)
    {
        Shell(_x + "mousemove --window " + _id + " " + std::to_string(at[0]) + " " + std::to_string(at[1]) +
              " click 1");
    }
    // F12: the picture with its report, once the game has saved it.
    Shot Picture(const fs::path& shots)
    {
        const std::size_t before = KeyShots(shots).size();
        Shell(_x + "key F12");
        for (int i = 0; i < 100; ++i) {
            auto all = KeyShots(shots);
            if (all.size() > before && all.back().report.is_object())
                return all.back();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "F12 left no picture";
        return {};
    }
    // Pictures until one shows `text` (or, with `shown` false, no longer shows it), at most for
    // `seconds`.
    Shot PictureShowing(const fs::path& shots, const std::string& text, int seconds = 20, bool shown = true)
    {
        Shot shot;
        for (int i = 0; i < seconds * 2; ++i) {
            shot = Picture(shots);
            if (HasLabel(shot, text) == shown)
                return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ADD_FAILURE() << "no picture " << (shown ? "shows" : "is without") << " \"" << text
                      << "\"; the last: " << shot.png;
        return shot;
    }

private:
    static std::vector<Shot> KeyShots(const fs::path& shots)
    {
        return fs::exists(shots / "key") ? Shots(shots / "key") : std::vector<Shot>{};
    }

    std::string _x;
    std::string _id;
};

// The client in the window on `display` with the phone's safe area, saving its pictures in `shots`.
std::vector<std::string> WindowClient(const std::string& display, const ServerProcess& server, const fs::path& device,
                                      const fs::path& shots, std::vector<std::string> extra)
{
    std::vector<std::string> argv{Shell("command -v env"),
                                  "DISPLAY=" + display,
                                  "XDG_PICTURES_DIR=" + (shots / "pictures").string(),
                                  QUADLO_CLIENT_BIN,
                                  "--server",
                                  server.RestUrl(),
                                  "--data",
                                  device.string(),
                                  "--safe-area",
                                  SafeArea,
                                  "--screenshots",
                                  shots.string(),
                                  "--timeout",
                                  "200"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

TEST_F(WindowScreens, TheTutorialsStepsAndTheNicknameTypedInThemReadInTheWindow)
{
    ServerProcess server(Server({"--bot-after", "1", "--warm-up", "2"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess bot(WindowClient(Display(), server, folder.Path() / "device", shots, {"--bot"}));
    ASSERT_TRUE(bot.WaitForText("state: Tutorial -> Connecting", Seconds(150))) << bot.Transcript();
    bot.Terminate();
    KeepForReview(shots);

    std::string nickname;
    for (const auto& line : bot.Lines())
        if (line.starts_with("bot: typing the nickname "))
            nickname = line.substr(std::string("bot: typing the nickname ").size());
    ASSERT_FALSE(nickname.empty()) << bot.Transcript();

    int steps = 0;
    const Shot* naming = nullptr;
    const std::vector<Shot> all = Shots(shots);
    for (const Shot& shot : all)
        if (shot.state == "Tutorial") {
            ++steps;
            ExpectReadable(shot);
            if (HasLabel(shot, "What should other players call you?"))
                naming = &shot;
        }
    EXPECT_GE(steps, 12) << "a picture of every step of the four scenes";
    ASSERT_NE(naming, nullptr) << "no picture of the nickname step";
    EXPECT_TRUE(HasLabel(*naming, nickname)) << naming->png << ": the typed nickname does not show";
}

TEST_F(WindowScreens, TheGoldShopItsPacksAPurchaseAndTheSettingsReadInTheWindow)
{
    ServerProcess server(Server({"--dev-store"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess client(
        WindowClient(Display(), server, folder.Path() / "device", shots, {"--skip-tutorial", "--dev-store"}));
    ASSERT_TRUE(client.WaitForText("state: Connecting -> Menu", Seconds(60))) << client.Transcript();
    Window window(Display());
    ASSERT_TRUE(window.Find()) << "no window named Quadlo";
    const Shot home = WaitForShot(shots, "Menu", 1);

    // The gold on the home screen opens the shop.
    std::optional<std::array<int, 2>> gold;
    for (const auto& label : home.report["labels"])
        if (label["name"] == "Amount") {
            const auto& r = label["rect"];
            gold = std::array<int, 2>{(r[0].get<int>() + r[2].get<int>()) / 2, (r[1].get<int>() + r[3].get<int>()) / 2};
        }
    ASSERT_TRUE(gold) << home.png << " shows no gold";
    window.Click(*gold);
    const Shot shop = window.PictureShowing(shots, "Gold shop");
    ExpectReadable(shop,
                   {"Gold shop", "12,500 gold", "32,500 gold", "70,000 gold", "160,000 gold", "$1.00", "Free gold",
                    "Claim +100", "Watch a video", "100"});
    EXPECT_TRUE(HasLabel(shop, "Free gold"));
    const auto pack = LabelCentre(shop, "12,500 gold");
    ASSERT_TRUE(pack) << shop.png << " shows no pack of 12,500 gold";

    window.Click(*pack);
    const Shot bought = window.PictureShowing(shots, "You got");
    ExpectReadable(bought, {"You got", "+12,500", "OK"});
    EXPECT_TRUE(HasLabel(bought, "+12,500")) << bought.png;
    const auto ok = LabelCentre(bought, "OK");
    ASSERT_TRUE(ok) << bought.png;
    window.Click(*ok);

    // The shop stays open behind the overlay; a tap beside it closes it.
    window.PictureShowing(shots, "You got", 20, false);
    window.Click({270, 870});
    const Shot after = window.PictureShowing(shots, "Gold shop", 20, false);
    const auto settings = LabelCentre(after, "Settings");
    ASSERT_TRUE(settings);
    window.Click(*settings);
    const Shot shown = window.PictureShowing(shots, "Replay the tutorial");
    const std::vector<std::string> texts{"Settings",      "Sound",          "Vibration", "Community chat",
                                         "Send feedback", "Privacy policy", "Close",     "Replay the tutorial"};
    ExpectReadable(shown, texts);
    for (const auto& text : texts)
        EXPECT_TRUE(HasLabel(shown, text)) << shown.png << " lacks \"" << text << "\"";
    client.Terminate();
    KeepForReview(shots);
}

TEST_F(WindowScreens, WithoutTheDevelopmentStoreTheShopSaysItIsUnavailable)
{
    ServerProcess server(Server());
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess client(WindowClient(Display(), server, folder.Path() / "device", shots, {"--skip-tutorial"}));
    ASSERT_TRUE(client.WaitForText("state: Connecting -> Menu", Seconds(60))) << client.Transcript();
    Window window(Display());
    ASSERT_TRUE(window.Find());
    const Shot home = WaitForShot(shots, "Menu", 1);
    for (const auto& label : home.report["labels"])
        if (label["name"] == "Amount") {
            const auto& r = label["rect"];
            window.Click({(r[0].get<int>() + r[2].get<int>()) / 2, (r[1].get<int>() + r[3].get<int>()) / 2});
        }
    const Shot shop = window.PictureShowing(shots, "Gold shop");
    ExpectReadable(shop, {"Gold shop", "The store is not available right now.\nPlease try again later.", "Free gold"});
    bool sorry = false;
    for (const auto& label : shop.report["labels"]) {
        const std::string text = label["text"];
        sorry |= text.starts_with("The store is not available right now.");
        EXPECT_FALSE(text.ends_with(" gold") && text.find_first_of("0123456789") == 0)
            << shop.png << ": a pack shows without a store: " << text;
    }
    EXPECT_TRUE(sorry) << shop.png << " does not say the store is unavailable";
    client.Terminate();
    KeepForReview(shots);
}

TEST_F(WindowScreens, ABuildTheServerRefusesShowsTheUpdateAlertAndItsOKEndsTheGame)
{
    ServerProcess server(Server({"--min-build", "204"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess client(WindowClient(Display(), server, folder.Path() / "device", shots, {"--skip-tutorial"}));
    Window window(Display());
    ASSERT_TRUE(window.Find()) << client.Transcript();
    // The window has only just opened: once two pictures in a row agree, it has its layout.
    Shot alert = window.PictureShowing(shots, "version incompatible, please update", 40);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Shot again = window.Picture(shots);
        const bool same = LabelCentre(again, "OK") == LabelCentre(alert, "OK");
        alert = std::move(again);
        if (same)
            break;
    }
    ExpectReadable(alert, {"error", "version incompatible, please update", "OK"});
    EXPECT_TRUE(HasLabel(alert, "error"));
    const auto ok = LabelCentre(alert, "OK");
    ASSERT_TRUE(ok) << alert.png;
    KeepForReview(shots);
    window.Click(*ok);
    EXPECT_EQ(client.Wait(Seconds(30)), 0) << "OK ends the game\n" << client.Transcript();
}

} // namespace
} // namespace quadlo::e2e
