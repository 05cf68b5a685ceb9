#pragma once

// The game's window on a virtual X display of its own, the pictures it leaves (each with the
// report of what it shows) and what a player would read in them.

#include "tests/e2e/ProcessFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quadlo::e2e::testing {

// What a shell command printed, without the trailing line break.
std::string Shell(const std::string& command);

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> At(int x, int y) const;
    // The mean colour of the square of side 2r + 1 around a point.
    std::array<int, 3> Patch(int x, int y, int r = 3) const;
};

// An empty picture (width 0) when the file does not read as an image.
Picture Load(const std::filesystem::path& file);
int Distance(std::array<int, 3> a, std::array<int, 3> b);
int Luminance(std::array<int, 3> c);
// Pixels that differ visibly between two pictures (all of them when the sizes differ).
long ChangedPixels(const Picture& a, const Picture& b);

// A picture of the game's `--screenshots` folder, with the state it was taken in and its report.
struct Shot {
    std::filesystem::path png;
    std::string state;
    nlohmann::json report;
};

// Every picture of the folder, oldest first.
std::vector<Shot> Shots(const std::filesystem::path& folder);
// The shot of the `nth` time the game entered `state`, once its picture and report are saved.
Shot WaitForShot(const std::filesystem::path& folder, const std::string& state, int nth);
// The middle of the first label that reads `text`, in window pixels.
std::optional<std::array<int, 2>> LabelCentre(const Shot& shot, const std::string& text);

// The middle of the last label drawn that reads `text` (the one in front), in window pixels.
std::optional<std::array<int, 2>> FrontLabelCentre(const Shot& shot, const std::string& text);
// Whether some label's text starts with `start`.
bool HasLabelStarting(const Shot& shot, const std::string& start);
// Whether a label reads exactly `text`.
bool HasLabel(const Shot& shot, const std::string& text);
// Copies the shots to review/<test name>/<name>.png beside the test program, for a person to look at.
void KeepForReview(const std::vector<std::pair<std::string, Shot>>& named);

// Inside every label's rect some pixels stand out from the panel behind it (the rect's most
// common colour): the text is drawn and readable. With `texts`, only the labels that read one
// of them (the screen in front, not what a dimmed backdrop leaves of the one behind).
void ExpectLabelsReadable(const Shot& shot, const std::vector<std::string>& texts = {});

// A virtual X display of its own for one test; "" when this machine has no Xvfb.
class VirtualDisplay {
public:
    VirtualDisplay();
    const std::string& Name() const { return _name; }

private:
    std::unique_ptr<ClientProcess> _server;
    std::string _name;
};

// A window test on a virtual X display of its own: skipped where this machine has no Xvfb or no
// xdotool, failed at set-up when the display does not start. A suite derives it under its own
// name and writes its tests with TEST_F.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    const std::string& Display() const { return _screen->Name(); }
    // The command line that starts the game on the display: env with DISPLAY and `environment`
    // ("NAME=value" each), then the client with `args`.
    std::vector<std::string> ClientCommand(const std::vector<std::string>& environment,
                                           const std::vector<std::string>& args) const;

private:
    std::unique_ptr<VirtualDisplay> _screen;
};

// The game's window on a virtual display, focused, driven by xdotool; no id when none shows.
class GameWindow {
public:
    explicit GameWindow(const std::string& display);
    const std::string& Id() const { return _id; }

    // Runs xdotool with `command`, where every "@" stands for the window a pointer move is in.
    std::string Do(const std::string& command) const;
    void ClickAt(std::array<int, 2> p) const;
    // F12: the picture with its report, once the game (run with --screenshots `shots`) has saved
    // it in its "key" folder there; an empty shot when none came.
    Shot Picture(const std::filesystem::path& shots) const;
    // Pictures until one satisfies `wanted`, at most for `seconds`; the last one taken.
    Shot PictureUntil(const std::filesystem::path& shots, const std::function<bool(const Shot&)>& wanted,
                      const std::string& what, int seconds = 20) const;
    // Turn, rest, drop; over and over until the match is over (a drop out of turn does nothing)
    // or 170 seconds have passed.
    void PlayUntilGameOver(const ClientProcess& client) const;

private:
    std::string _x;
    std::string _id;
    std::string _at;
};

} // namespace quadlo::e2e::testing
