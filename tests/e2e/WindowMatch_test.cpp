// The game in its window on a virtual X display, played by real X input events: drags that turn
// the camera, arrow keys, clicks that drop, against the server's bot, and the screenshots it
// leaves checked for what a player would see; and the same from the home menu, where real X keys
// browse the skins, a swipe goes through the stage cards and a click picks one, and back to it.

#include "tests/core/StoreFixture.h"
#include "tests/e2e/WindowFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadlo::e2e {
namespace {

using namespace testing;
using quadlo::testing::ServerProcess;
namespace fs = std::filesystem;

class WindowMatch : public WindowTest {};

TEST_F(WindowMatch, PlaysAMatchThroughRealXInputAndShowsItOnScreen)
{
    ServerProcess server(Server({"--bot-after", "1", "--warm-up", "2", "--move-time-ms", "20000"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess client(ClientCommand({},
                                       {"--stage", "0", "--skip-tutorial", "--server", server.RestUrl(), "--data",
                                        (folder.Path() / "device").string(), "--screenshots", shots.string(), "--until",
                                        "GameOver", "--timeout", "200"}));
    ASSERT_TRUE(client.WaitForText("state: MatchMaking -> InGame", Seconds(90))) << client.Transcript();

    const GameWindow window(Display());
    ASSERT_FALSE(window.Id().empty()) << "no window named Quadlo";
    window.PlayUntilGameOver(client);
    ASSERT_EQ(client.Wait(Seconds(60)), 0) << client.Transcript();

    const std::vector<Shot> all = Shots(shots);
    auto first = [&](const std::string& state) {
        auto it = std::find_if(all.begin(), all.end(), [&](const Shot& s) { return s.state == state; });
        return it == all.end() ? nullptr : &*it;
    };
    const Shot* matchmaking = first("MatchMaking");
    const Shot* gameOver = first("GameOver");
    ASSERT_NE(matchmaking, nullptr) << "no screenshot of matchmaking";
    ASSERT_NE(gameOver, nullptr) << "no screenshot of the game-over screen";
    ExpectLabelsReadable(*matchmaking);
    ExpectLabelsReadable(*gameOver);

    // Mid-match: the shot with the most cubes of both players before the result dims the field;
    // each player's cubes stand out from the backdrop behind the field.
    std::vector<const Shot*> inGame;
    for (const Shot& shot : all)
        if (shot.state == "InGame" && !shot.report.value("over", false))
            inGame.push_back(&shot);
    ASSERT_GE(inGame.size(), 3u) << "a picture after each landed cube";
    const Shot* richest = nullptr;
    std::size_t most = 0;
    for (const Shot* shot : inGame) {
        std::array<std::size_t, 2> count{};
        for (const auto& cube : shot->report["cubes"])
            ++count[cube["player"].get<int>() & 1];
        if (std::min(count[0], count[1]) > most)
            most = std::min(count[0], count[1]), richest = shot;
    }
    ASSERT_NE(richest, nullptr) << "no picture shows cubes of both players\n" << client.Transcript();
    {
        const Picture picture = Load(richest->png);
        const auto backdrop = picture.Patch(picture.width / 2, 40, 6);
        for (int player = 0; player < 2; ++player) {
            int standOut = 0, seen = 0;
            for (const auto& cube : richest->report["cubes"])
                if (cube["player"] == player) {
                    ++seen;
                    standOut += Distance(picture.Patch(cube["x"], cube["y"]), backdrop) > 40;
                }
            EXPECT_GT(standOut * 2, seen) << richest->png << ": player " << player << "'s cubes do not show";
        }
    }

    // The winning line glows: its cubes are brighter than the same player's other cubes. It pulses,
    // and the game-over screen dims the field more than the result does: judged in the picture
    // that shows the line under the result (the one after the last cube) if there is one, else
    // behind the game-over screen, at the brightest of its pulse among those.
    const Shot* litShot = nullptr;
    auto rank = [](const Shot& shot) {
        double glow = -1.0;
        for (const auto& cube : shot.report["cubes"])
            if (cube["lit"].get<bool>())
                glow = std::max(glow, cube.value("glow", 0.0));
        return std::pair<bool, double>(shot.state == "InGame" && glow >= 0, glow);
    };
    for (const Shot& shot : all)
        if ((shot.state == "InGame" || shot.state == "GameOver") && rank(shot).second >= 0 &&
            (!litShot || rank(shot) > rank(*litShot)))
            litShot = &shot;
    ASSERT_NE(litShot, nullptr) << "no picture shows a lit winning line\n" << client.Transcript();
    const Picture end = Load(litShot->png);
    std::array<std::vector<int>, 2> lit, unlit;
    for (const auto& cube : litShot->report["cubes"])
        (cube["lit"].get<bool>() ? lit : unlit)[cube["player"].get<int>() & 1].push_back(
            Luminance(end.Patch(cube["x"], cube["y"])));
    const int winner = lit[0].size() >= lit[1].size() ? 0 : 1;
    if (!unlit[winner].empty()) {
        const int brightest = *std::max_element(lit[winner].begin(), lit[winner].end());
        std::sort(unlit[winner].begin(), unlit[winner].end());
        EXPECT_GT(brightest, unlit[winner][unlit[winner].size() / 2]) << litShot->png << ": the line does not glow";
    }

    // The match's screens move on: from matchmaking to the end no two pictures in a row are the same.
    const auto from = static_cast<std::size_t>(matchmaking - all.data());
    for (std::size_t i = from + 1; i < all.size(); ++i) {
        EXPECT_GT(ChangedPixels(Load(all[i - 1].png), Load(all[i].png)), 50)
            << all[i - 1].png << " and " << all[i].png << " look the same";
    }
}

TEST_F(WindowMatch, PlaysFromTheHomeMenuThroughAMatchAndBackThroughRealXInput)
{
    ServerProcess server(Server({"--bot-after", "1", "--warm-up", "2", "--move-time-ms", "20000"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    const fs::path pictures = folder.Path() / "pictures"; // where F12 saves
    fs::create_directories(pictures);
    ClientProcess client(
        ClientCommand({"XDG_PICTURES_DIR=" + pictures.string()},
                      {"--skip-tutorial", "--server", server.RestUrl(), "--data", (folder.Path() / "device").string(),
                       "--screenshots", shots.string(), "--timeout", "260"}));
    ASSERT_TRUE(client.WaitForText("state: Connecting -> Menu", Seconds(60))) << client.Transcript();

    const GameWindow window(Display());
    ASSERT_FALSE(window.Id().empty()) << "no window named Quadlo";
    // F12 saves what the window shows; the newest picture after it.
    auto snap = [&](const std::string& what) {
        const auto before = std::distance(fs::directory_iterator(pictures), fs::directory_iterator());
        window.Do("key F12");
        for (int i = 0; i < 50 && std::distance(fs::directory_iterator(pictures), fs::directory_iterator()) == before;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fs::path newest;
        for (const auto& entry : fs::directory_iterator(pictures))
            if (newest.empty() || fs::last_write_time(entry) > fs::last_write_time(newest))
                newest = entry.path();
        EXPECT_FALSE(newest.empty()) << "no picture of " << what;
        return newest;
    };
    // A picture once the screen has come to rest (a loaded machine may still be moving the
    // cards): two in a row that look the same.
    auto settled = [&](const std::string& what) {
        fs::path last = snap(what);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            fs::path next = snap(what);
            if (ChangedPixels(Load(last), Load(next)) < 500)
                return next;
            last = next;
        }
        ADD_FAILURE() << "the screen does not come to rest for " << what;
        return last;
    };

    // The home screen: its picture names its buttons; browse the skins with the arrow keys.
    const Shot home = WaitForShot(shots, "Menu", 1);
    ExpectLabelsReadable(home);
    const auto play = LabelCentre(home, "Play");
    ASSERT_TRUE(play) << "no play button on the home screen";
    EXPECT_TRUE(LabelCentre(home, "Black Hole")) << "the selected skin's name";
    window.Do("key Right");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path cheese = snap("the next skin");
    window.Do("key Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    // The stage cards: a swipe to the second one and one back to the first (whose field the
    // drops below are aimed at), then a tap on it. Each drags the cards past half a card and
    // rests on the way, so it lands by the distance dragged: how quick a flick counts depends on
    // the frames that see it, and on a loaded machine a flick of real X input spreads over
    // frames of a quarter second and more, so a short one sometimes landed and sometimes not.
    window.ClickAt(*play);
    const fs::path firstCard = settled("the first card");
    window.Do("mousemove@420 500 mousedown 1 mousemove@380 500 sleep 0.05 mousemove@250 500 sleep 0.5 "
              "mousemove@150 500 sleep 0.05 mouseup 1");
    const fs::path secondCard = settled("the second card");
    EXPECT_GT(ChangedPixels(Load(firstCard), Load(secondCard)), 500)
        << firstCard << " and " << secondCard << " look the same";
    window.Do("mousemove@120 500 mousedown 1 mousemove@160 500 sleep 0.05 mousemove@290 500 sleep 0.5 "
              "mousemove@390 500 sleep 0.05 mouseup 1");
    EXPECT_LT(ChangedPixels(Load(firstCard), Load(settled("the first card again"))), 500)
        << "the swipe back did not land on the first card";
    EXPECT_GT(ChangedPixels(Load(home.png), Load(cheese)), 500) << "the next skin looks like the first";
    window.ClickAt({270, 450});
    ASSERT_TRUE(client.WaitForText("state: MatchMaking -> InGame", Seconds(90))) << client.Transcript();

    window.PlayUntilGameOver(client);
    ASSERT_TRUE(client.Has("-> GameOver")) << client.Transcript();

    // Back to the menu: it opens on the stage selection, at the stage just played.
    const Shot over = WaitForShot(shots, "GameOver", 1);
    const auto next = LabelCentre(over, "Continue");
    ASSERT_TRUE(next) << "no way on from the game-over screen";
    window.ClickAt(*next);
    ASSERT_TRUE(client.WaitForText("state: GameOver -> Menu", Seconds(30))) << client.Transcript();
    const Shot back = WaitForShot(shots, "Menu", 2);
    ExpectLabelsReadable(back);
    EXPECT_TRUE(LabelCentre(back, "Choose a stage")) << back.png << " is not the stage selection";
    const auto stage = LabelCentre(back, "Air & Sky");
    ASSERT_TRUE(stage) << back.png << " does not show the stage played";
    EXPECT_NEAR((*stage)[0], 270, 20) << "the card of the stage played is in the middle";
    client.Terminate();

    const std::vector<Shot> all = Shots(shots);
    for (const char* state : {"MatchMaking", "GameOver"}) {
        auto it = std::find_if(all.begin(), all.end(), [&](const Shot& s) { return s.state == state; });
        ASSERT_NE(it, all.end()) << "no screenshot of " << state;
        ExpectLabelsReadable(*it);
    }
}

// What F12 pictures next in a review run, with its report, once the game has saved both.
Shot SnapWithKey(const GameWindow& window, const fs::path& shots)
{
    auto keyShots = [&] { return fs::exists(shots / "key") ? Shots(shots / "key") : std::vector<Shot>{}; };
    const std::size_t before = keyShots().size();
    window.Do("key F12");
    for (int i = 0; i < 100; ++i) {
        const std::vector<Shot> all = keyShots();
        if (all.size() > before && all.back().report.is_object())
            return all.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "F12 saved no picture with its report";
    return {};
}

// The most common colour inside a rect [left, top, right, bottom] of the picture, in steps of 16.
std::array<int, 3> CommonColour(const Picture& picture, const nlohmann::json& rect)
{
    std::map<int, int> counts;
    for (int y = rect[1].get<int>(); y < rect[3].get<int>(); ++y)
        for (int x = rect[0].get<int>(); x < rect[2].get<int>(); ++x) {
            const auto p = picture.At(x, y);
            ++counts[(p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16)];
        }
    const int mode =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    return {(mode >> 8) * 16 + 8, ((mode >> 4) & 15) * 16 + 8, (mode & 15) * 16 + 8};
}

const nlohmann::json* LabelNamed(const Shot& shot, const std::string& name)
{
    if (shot.report.is_object() && shot.report.contains("labels"))
        for (const auto& label : shot.report["labels"])
            if (label["name"] == name)
                return &label;
    return nullptr;
}

TEST_F(WindowMatch, ANameTooShortTypedOnTheProfileIsToldByAToastThatATapCloses)
{
    ServerProcess server(Server());
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    const fs::path pictures = folder.Path() / "pictures"; // where F12 saves for the player
    fs::create_directories(pictures);
    ClientProcess client(
        ClientCommand({"XDG_PICTURES_DIR=" + pictures.string()},
                      {"--skip-tutorial", "--server", server.RestUrl(), "--data", (folder.Path() / "device").string(),
                       "--screenshots", shots.string(), "--timeout", "120"}));
    ASSERT_TRUE(client.WaitForText("state: Connecting -> Menu", Seconds(60))) << client.Transcript();

    // The connecting screen was left within its second: its picture and report are of the frame
    // that showed it, not of the menu built after it.
    const Shot connecting = WaitForShot(shots, "Connecting", 1);
    EXPECT_TRUE(LabelCentre(connecting, "Connecting...")) << connecting.png << " is described as another screen";
    EXPECT_FALSE(LabelCentre(connecting, "Play")) << connecting.png << " is described as the menu";

    const GameWindow window(Display());
    ASSERT_FALSE(window.Id().empty()) << "no window named Quadlo";

    const Shot home = WaitForShot(shots, "Menu", 1);
    const auto profileButton = LabelCentre(home, "Profile");
    ASSERT_TRUE(profileButton) << "no profile button on the home screen";
    window.ClickAt(*profileButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Shot profile = SnapWithKey(window, shots);
    const nlohmann::json* nick = LabelNamed(profile, "Text");
    ASSERT_NE(nick, nullptr) << profile.png << " shows no nickname";
    const auto& r = (*nick)["rect"];
    window.ClickAt({(r[0].get<int>() + r[2].get<int>()) / 2, (r[1].get<int>() + r[3].get<int>()) / 2});
    window.Do("key --delay 20 --repeat 30 BackSpace");
    window.Do("type --delay 50 ab");
    window.Do("key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    const Shot toast = SnapWithKey(window, shots);
    const std::string told = "A name has 3 to 20 characters.";
    const nlohmann::json* text = nullptr;
    if (toast.report.is_object() && toast.report.contains("labels"))
        for (const auto& label : toast.report["labels"])
            if (label["text"] == told)
                text = &label;
    ASSERT_NE(text, nullptr) << toast.png << " shows no toast saying \"" << told << "\"\n" << client.Transcript();
    Shot toastText = toast; // the screens under the profile's veil are dimmed on purpose
    toastText.report["labels"] = nlohmann::json::array({*text});
    ExpectLabelsReadable(toastText);
    EXPECT_EQ(toast.state, "Menu") << "the Enter that ended the edit started nothing";
    // The toast's panel stands out from the profile it covers.
    const Picture before = Load(profile.png), after = Load(toast.png);
    EXPECT_GT(Distance(CommonColour(after, (*text)["rect"]), CommonColour(before, (*text)["rect"])), 40)
        << toast.png << ": the toast does not stand out from what is under it";
    const auto nickAfter = LabelNamed(toast, "Text");
    ASSERT_NE(nickAfter, nullptr);
    EXPECT_EQ((*nickAfter)["text"], (*nick)["text"]) << "the field shows the current name again";

    // A tap on the toast closes it; the profile stays.
    const auto& t = (*text)["rect"];
    window.ClickAt({(t[0].get<int>() + t[2].get<int>()) / 2, (t[1].get<int>() + t[3].get<int>()) / 2});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Shot closed = SnapWithKey(window, shots);
    EXPECT_FALSE(LabelCentre(closed, told)) << closed.png << " still shows the toast";
    EXPECT_TRUE(LabelNamed(closed, "Text")) << closed.png << " lost the profile";
    client.Terminate();
}

TEST_F(WindowMatch, TheBotPlaysInTheWindowAndLeavesAPictureOfEveryScreen)
{
    ServerProcess server(Server({"--bot-after", "1", "--warm-up", "2", "--move-time-ms", "4000"}));
    core::testing::TempFolder folder;
    const fs::path shots = folder.Path() / "shots";
    ClientProcess bot(
        ClientCommand({},
                      {"--bot", "--matches", "1", "--server", server.RestUrl(), "--data",
                       (folder.Path() / "device").string(), "--screenshots", shots.string(), "--timeout", "190"}));
    ASSERT_EQ(bot.Wait(Seconds(200)), 0) << bot.Transcript();
    EXPECT_TRUE(bot.Has("bot: done"));

    std::map<std::string, int> pictures;
    for (const Shot& shot : Shots(shots)) {
        ++pictures[shot.state];
        const Picture picture = Load(shot.png);
        EXPECT_EQ(picture.width, 540) << shot.png;
        EXPECT_EQ(picture.height, 960) << shot.png;
        EXPECT_TRUE(shot.report.is_object()) << "no report beside " << shot.png;
    }
    for (const char* state : {"MatchMaking", "GameOver", "Menu"})
        EXPECT_GE(pictures[state], 1) << "no picture of " << state;
    EXPECT_GE(pictures["InGame"], 8) << "a picture after every landed cube";
}

} // namespace
} // namespace quadlo::e2e
