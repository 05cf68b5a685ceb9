// One player of the social end-to-end tests, run as its own process: the whole game on the
// headless platform, driven by the UI automation harness, one command at a time as the test
// writes them to its standard input. Each command line starts with a number that its answer
// repeats, so that the test can wait for that answer:
//
//   7 tap FriendsButton      -> {"e":"done","n":7}
//   8 text FriendsList/Nickname -> {"e":"done","n":8,"text":"Bob"}
//   9 shown NoSuchThing      -> {"e":"failed","n":9,"what":"..."}
//
// Commands: home (until the home screen shows the account), id (the own user id and nickname),
// tap PATH, tap-at X Y (screen pixels from the bottom left), type PATH TEXT, text PATH,
// picture PATH (an image's picture name), shared (the last text handed to the share sheet), shown PATH, hidden PATH,
// until-text PATH TEXT, state NAME (until the game is in that state), seconds S (driven frame time), advance S (the
// device's wall clock, which stands still unless moved, so that it keeps step with a server's
// test clock), link URL (a deep link the platform reports), quit.
//
//   quadlo_e2e_social --server URL --data DIR [--real-clock]

#include "core/AppStates.h"
#include "core/LocalStoreController.h"
#include "engine/Node.h"
#include "engine/Task.h"
#include "engine/ui/Image.h"
#include "match/WallClock.h"
#include "tests/harness/GameUi.h"
#include "tests/ui/MenuFixture.h"
#include "ui/DeepLinking.h"
#include "ui/DesktopShareSheet.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

namespace quadlo::e2e {
namespace {

using engine::Task;
using nlohmann::json;

struct Command {
    std::string number;
    std::string verb;
    std::string path;
    std::string rest; // the remainder of the line, spaces included
};

Command Parse(const std::string& line)
{
    Command c;
    std::istringstream in(line);
    in >> c.number >> c.verb >> c.path;
    std::getline(in, c.rest);
    if (!c.rest.empty() && c.rest.front() == ' ')
        c.rest.erase(0, 1);
    return c;
}

class SocialPlayer {
public:
    explicit SocialPlayer(harness::GameUi& game) : _game(game) {}

    // Runs one command to its end; its answer's fields beside "e" and "n".
    json Run(const Command& c)
    {
        json answer = json::object();
        harness::Ui& ui = _game.ui;
        if (c.verb == "home") {
            ui.Run([&]() -> Task { co_await ui::testing::UntilHome(_game); });
        } else if (c.verb == "id") {
            answer["id"] = core::LocalStoreController::UniqueUserId();
            answer["nick"] = _game.Get<backend::model::Profile>().Nick;
        } else if (c.verb == "tap") {
            ui.Run(ui.Tap(c.path));
        } else if (c.verb == "type") {
            ui.Run(ui.Type(c.path, c.rest));
        } else if (c.verb == "tap-at") {
            ui.Run(ui.TapAt({std::stof(c.path), std::stof(c.rest)}));
        } else if (c.verb == "text") {
            answer["text"] = ui.Text(c.path);
        } else if (c.verb == "picture") {
            const auto* image = ui.Find(c.path).GetComponent<engine::ui::Image>();
            answer["picture"] = image ? image->Picture().name : "";
        } else if (c.verb == "shared") {
            answer["text"] = _game.Get<ui::DesktopShareSheet>().LastShared();
        } else if (c.verb == "shown") {
            ui.Run(ui.UntilShown(c.path));
        } else if (c.verb == "hidden") {
            ui.Run(ui.UntilHidden(c.path));
        } else if (c.verb == "until-text") {
            ui.Run(ui.UntilText(c.path, c.rest));
        } else if (c.verb == "state") {
            const auto state = core::GameStateFromName(c.path);
            if (!state)
                throw harness::UiError("no state named " + c.path);
            ui.Run(_game.UntilState(*state));
        } else if (c.verb == "seconds") {
            ui.Run(ui.Seconds(std::stod(c.path)));
        } else if (c.verb == "advance") {
            _game.Get<match::WallClock>().Advance(std::stod(c.path));
            ui.Frame();
        } else if (c.verb == "link") {
            _game.Get<ui::DeepLinking>().Open(c.path);
            ui.Run(ui.Frames(2));
        } else {
            throw harness::UiError("unknown command '" + c.verb + "'");
        }
        return answer;
    }

private:
    harness::GameUi& _game;
};

} // namespace
} // namespace quadlo::e2e

int main(int argc, char** argv)
{
    using namespace quadlo;
    using nlohmann::json;
    CLI::App cli{"quadlo_e2e_social: one player of the social end-to-end tests, driven through stdin"};
    std::string server;
    std::string data;
    cli.add_option("--server", server)->required();
    cli.add_option("--data", data)->required();
    bool realClock = false;
    cli.add_flag("--real-clock", realClock,
                 "keep the wall clock on the machine's, for a server on the machine's clock");
    CLI11_PARSE(cli, argc, argv);

    harness::GameUi::Options options;
    options.server = server;
    options.folder = data;
    harness::GameUi game(options);
    // The wall clock stands still from the start and moves only with "advance", in step with
    // the server's test clock; the time sync measures the offset between the two as usual.
    if (!realClock) {
        auto& clock = game.Get<match::WallClock>();
        clock.Set(clock.Nanoseconds());
    }
    e2e::SocialPlayer player(game);
    std::cout << json{{"e", "ready"}}.dump() << std::endl;

    // Between commands the game runs on with its clocks held, as a player who waits: requests
    // still go out and their answers and the server's notices come in.
    std::string input;
    for (bool open = true; open;) {
        const auto end = input.find('\n');
        if (end == std::string::npos) {
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (::poll(&ready, 1, 2) > 0) {
                char buffer[4096];
                const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                input.append(buffer, static_cast<std::size_t>(n));
            } else {
                game.ui.Frame(0);
            }
            continue;
        }
        const std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        const e2e::Command command = e2e::Parse(line);
        if (command.verb.empty())
            continue;
        if (command.verb == "quit") {
            open = false;
            continue;
        }
        json answer;
        try {
            answer = player.Run(command);
            answer["e"] = "done";
        } catch (const std::exception& e) {
            answer = {{"e", "failed"}, {"what", e.what()}};
        }
        answer["n"] = command.number;
        std::cout << answer.dump() << std::endl;
    }
    return 0;
}
