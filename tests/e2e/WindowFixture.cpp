/*
 * Drives the real game client in a virtual X display and judges what it shows from pictures.
 * WindowTest starts a VirtualDisplay and builds the command that runs the client on it; a
 * GameWindow then finds the client's window and sends it keys, drags and clicks through xdotool.
 * What comes back is files: each Shot pairs a PNG with the JSON report of the same name, and the
 * label helpers search that report for texts and click positions. Nothing signals when a picture
 * is ready, so the waiting functions poll the folder until a shot appears whose report parses.
 */
#include "tests/e2e/WindowFixture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

namespace quadlo::e2e::testing {

namespace fs = std::filesystem;

// Returns what the command wrote to standard output, less trailing newlines and spaces. The exit
// status is dropped, so a command that failed and one that printed nothing both give an empty
// string, which is what callers test for.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::array<int, 3> Picture::At(int x, int y) const
{
    // Points outside the picture take the nearest edge pixel, so a Patch at the border still
    // averages a full square. The picture must have pixels.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows follow one another with three bytes a pixel: in a picture 10 wide, (2, 1) starts at
    // byte (1 * 10 + 2) * 3 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}
// Averages each channel over a square of side 2r + 1, so r = 1 takes 9 pixels. The division cuts
// off fractions, and r must not be negative or n stays 0.
std::array<int, 3> Picture::Patch(int x, int y, int r) const
{
    std::array<long, 3> sum{};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx, ++n) {
            const auto p = At(x + dx, y + dy);
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
        }
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

Picture Load(const fs::path& file)
{
    Picture picture;
    int channels = 0;
    // The final 3 asks for RGB whatever the file holds, which At's indexing relies on. A file that
    // cannot be read gives null and leaves rgb empty.
    unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data) {
        picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
        stbi_image_free(data);
    }
    return picture;
}

// Sums the differences of the three channels, from 0 for equal colours to 765 between black and
// white.
int Distance(std::array<int, 3> a, std::array<int, 3> b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int Luminance(std::array<int, 3> c)
{
    // The weights add up to 10000, so the result stays within 0 to 255 and white gives exactly
    // 255.
    return (2126 * c[0] + 7152 * c[1] + 722 * c[2]) / 10000;
}

std::vector<Shot> Shots(const fs::path& folder)
{
    std::vector<Shot> shots;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") {
            Shot shot{entry.path(), {}, {}};
            std::ifstream json(fs::path(entry.path()).replace_extension(".json"));
            // With exceptions off, a missing or half-written report becomes a discarded value
            // instead of a throw. The shot is still listed, with an empty state, and callers check
            // is_object() before using it.
            shot.report = nlohmann::json::parse(json, nullptr, false);
            shot.state = shot.report.is_object() ? shot.report.value("state", "") : "";
            shots.push_back(std::move(shot));
        }
    // A directory is read in no particular order. Sorting by path gives "the nth" and "the last"
    // shot a meaning, namely by file name.
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.png < b.png; });
    return shots;
}

// Judges each label by its own pixels: the commonest colour in its rectangle counts as the panel,
// and some pixels must differ clearly from it. An empty `texts` checks every label; a wanted text
// that the report lacks is passed over without a failure.
void ExpectLabelsReadable(const Shot& shot, const std::vector<std::string>& texts)
{
    const Picture picture = Load(shot.png);
    ASSERT_GT(picture.width, 0) << shot.png;
    ASSERT_TRUE(shot.report.contains("labels")) << shot.png;
    EXPECT_FALSE(shot.report["labels"].empty()) << shot.png << " shows no text";
    for (const auto& label : shot.report["labels"]) {
        if (!texts.empty() && std::find(texts.begin(), texts.end(), label["text"].get<std::string>()) == texts.end())
            continue;
        const auto& r = label["rect"];
        const int x0 = r[0].get<int>(), y0 = r[1].get<int>(), x1 = r[2].get<int>(), y1 = r[3].get<int>();
        // A label cut by the window's edge (a card beside the carousel's middle) is not read.
        if (x0 <= 0 || y0 <= 0 || x1 >= picture.width || y1 >= picture.height)
            continue;
        std::map<int, int> counts;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = picture.At(x, y);
                // Sixteen levels a channel let slight shading fall into one bucket. Colour (200,
                // 100, 40) gives 12, 6 and 2, packed as 12 << 8 | 6 << 4 | 2 = 3170.
                ++counts[(p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16)];
            }
        const int mode =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        // Unpacks the bucket to its middle: 3170 becomes (200, 104, 40). A colour in the bucket is
        // at most 8 off in each channel, 24 in all, so the panel itself stays well under the limit
        // of 90.
        const std::array<int, 3> panel{(mode >> 8) * 16 + 8, ((mode >> 4) & 15) * 16 + 8, (mode & 15) * 16 + 8};
        int standOut = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                standOut += Distance(picture.At(x, y), panel) > 90;
        EXPECT_GE(standOut, 3) << shot.png << ": label " << label["name"] << " \"" << label["text"]
                               << "\" does not stand out from its panel";
    }
}

VirtualDisplay::VirtualDisplay()
{
    const std::string xvfb = Shell("command -v Xvfb");
    if (xvfb.empty())
        return;
    // With -displayfd, Xvfb picks a free display number itself and writes it to the given
    // descriptor, here standard output, so displays running side by side do not collide.
    _server = std::make_unique<ClientProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    _server->WaitForLine(
        [&](const std::string& line) {
            // Only a line made wholly of digits is the display number: "99" becomes ":99". Without
            // one the name stays empty, which SetUp reports.
            if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos)
                return false;
            _name = ":" + line;
            return true;
        },
        Seconds(30));
}

void WindowTest::SetUp()
{
    // A machine without the tools skips the test, while a display that fails to start fails it.
    // Either way the test body does not run.
    if (Shell("command -v Xvfb").empty() || Shell("command -v xdotool").empty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    _screen = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(_screen->Name().empty()) << "Xvfb did not start";
}

std::vector<std::string> WindowTest::ClientCommand(const std::vector<std::string>& environment,
                                                   const std::vector<std::string>& args) const
{
    // env takes the leading NAME=value words as variables and the first other word as the program,
    // so the entries of `environment` must have that form and stand before the client's path.
    std::vector<std::string> argv{Shell("command -v env"), "DISPLAY=" + Display()};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back(QUADLO_CLIENT_BIN);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Looks about every 100 ms, up to 300 times. `nth` counts from 1 among shots of that state only:
// for Menu, InGame, Menu, asking for Menu #2 gives the third shot. After a time-out the test is
// marked failed but goes on with an empty Shot.
Shot WaitForShot(const fs::path& folder, const std::string& state, int nth)
{
    for (int i = 0; i < 300; ++i) {
        if (fs::exists(folder)) {
            int seen = 0;
            for (const Shot& shot : Shots(folder))
                if (shot.state == state && ++seen == nth && shot.report.is_object())
                    return shot;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no picture of " << state << " #" << nth;
    return {};
}

std::optional<std::array<int, 2>> LabelCentre(const Shot& shot, const std::string& text)
{
    if (!shot.report.is_object() || !shot.report.contains("labels"))
        return std::nullopt;
    for (const auto& label : shot.report["labels"])
        if (label["text"] == text) {
            const auto& r = label["rect"];
            return std::array<int, 2>{(r[0].get<int>() + r[2].get<int>()) / 2, (r[1].get<int>() + r[3].get<int>()) / 2};
        }
    return std::nullopt;
}

std::optional<std::array<int, 2>> FrontLabelCentre(const Shot& shot, const std::string& text)
{
    if (!shot.report.is_object() || !shot.report.contains("labels"))
        return std::nullopt;
    std::optional<std::array<int, 2>> found;
    for (const auto& label : shot.report["labels"])
        if (label["text"] == text) {
            const auto& r = label["rect"];
            // There is no early return, so the last label with this text wins, where LabelCentre
            // takes the first. That matters when a text appears twice.
            found =
                std::array<int, 2>{(r[0].get<int>() + r[2].get<int>()) / 2, (r[1].get<int>() + r[3].get<int>()) / 2};
        }
    return found;
}

bool HasLabel(const Shot& shot, const std::string& text)
{
    return LabelCentre(shot, text).has_value();
}

bool HasLabelStarting(const Shot& shot, const std::string& start)
{
    if (!shot.report.is_object() || !shot.report.contains("labels"))
        return false;
    for (const auto& label : shot.report["labels"])
        if (label["text"].is_string() && label["text"].get<std::string>().starts_with(start))
            return true;
    return false;
}

// Copies shots to review/<test name> beside the test's executable, whatever the working directory.
// The folder is emptied first, so a second call in the same test discards what the first kept.
// Copy errors are ignored and never fail a test. Call it only while a test runs, as it needs the
// current test's name.
void KeepForReview(const std::vector<std::pair<std::string, Shot>>& named)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path review =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "review" / test->name();
    std::error_code error;
    std::filesystem::remove_all(review, error);
    std::filesystem::create_directories(review, error);
    for (const auto& [name, shot] : named) {
        if (shot.png.empty())
            continue;
        std::filesystem::copy_file(shot.png, review / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, error);
        std::filesystem::copy_file(std::filesystem::path(shot.png).replace_extension(".json"),
                                   review / (name + ".json"), std::filesystem::copy_options::overwrite_existing, error);
    }
}

long ChangedPixels(const Picture& a, const Picture& b)
{
    // Pictures of different size cannot be compared pixel by pixel, so all of a's pixels count as
    // changed.
    if (a.rgb.size() != b.rgb.size())
        return static_cast<long>(a.rgb.size() / 3);
    long changed = 0;
    // The sum is compared before it is added, so each pixel adds 0 or 1: a change of 10 in every
    // channel makes 30 and does not count, 11 makes 33 and does.
    for (std::size_t p = 0; p + 2 < a.rgb.size(); p += 3)
        changed += std::abs(a.rgb[p] - b.rgb[p]) + std::abs(a.rgb[p + 1] - b.rgb[p + 1]) +
                std::abs(a.rgb[p + 2] - b.rgb[p + 2]) >
            30;
    return changed;
}

GameWindow::GameWindow(const std::string& display) : _x("DISPLAY=" + display + " xdotool ")
{
    _id = Shell(_x + "search --sync --name '^Quadlo$' | head -n 1");
    if (_id.empty())
        return;
    // Keys are sent without naming a window and so go to the focused one; the focus must be in
    // place before the first key.
    Shell(_x + "windowfocus --sync " + _id);
    _at = " --window " + _id + " ";
}

std::string GameWindow::Do(const std::string& command) const
{
    std::string line;
    // Each '@' becomes the window option, making coordinates relative to the game's window: for
    // window 42, "mousemove@5 7" turns into "mousemove --window 42 5 7".
    for (char c : command)
        line += c == '@' ? _at : std::string(1, c);
    return Shell(_x + line);
}

void GameWindow::ClickAt(std::array<int, 2> p) const
{
    Do("mousemove@" + std::to_string(p[0]) + " " + std::to_string(p[1]) + " click 1");
}

Shot GameWindow::Picture(const std::filesystem::path& shots) const
{
    const auto keyShots = [&] {
        return std::filesystem::exists(shots / "key") ? Shots(shots / "key") : std::vector<Shot>{};
    };
    // Counted before the key press, since a new picture is recognised by the list having grown.
    // After about ten seconds without one the result is an empty Shot, with no failure raised
    // here.
    const std::size_t before = keyShots().size();
    Do("key F12");
    for (int i = 0; i < 100; ++i) {
        auto all = keyShots();
        if (all.size() > before && all.back().report.is_object())
            return all.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// `wanted` may be handed the empty Shot of a picture that never came, so it must cope with a
// report that is no object, as HasLabel does. The deadline is checked only between pictures, so
// the call can overrun `seconds`.
Shot GameWindow::PictureUntil(const std::filesystem::path& shots, const std::function<bool(const Shot&)>& wanted,
                              const std::string& what, int seconds) const
{
    Shot shot;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        shot = Picture(shots);
        if (wanted(shot))
            return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ADD_FAILURE() << "no picture shows " << what << "; the last: " << shot.png;
    return shot;
}

// Repeats four ways of turning, each followed by a click to drop, until the client logs the end of
// the match. It also stops after 170 seconds without a failure, so the caller must check that the
// match ended.
void GameWindow::PlayUntilGameOver(const ClientProcess& client) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(170);
    for (int step = 0; !client.Has("-> GameOver") && std::chrono::steady_clock::now() < until; ++step) {
        switch (step % 4) {
        case 0: // a slow drag sideways turns the camera
            Do("mousemove@150 600 mousedown 1 mousemove@200 600 sleep 0.05 mousemove@260 600 sleep 0.05 "
               "mousemove@320 600 mouseup 1");
            break;
        // Left is held for a shorter time than Right, and the drags differ in length too, 170
        // pixels one way and 120 back, so a round need not end at the aim it began with.
        case 1: Do("keydown Left sleep 0.25 keyup Left"); break;
        case 2: Do("keydown Right sleep 0.4 keyup Right"); break;
        case 3: Do("mousemove@390 600 mousedown 1 mousemove@330 600 sleep 0.05 mousemove@270 600 mouseup 1"); break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the aim rests before a drop
        ClickAt({270, 560});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

} // namespace quadlo::e2e::testing
