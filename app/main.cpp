/*
 * Turns the command line into one run of the game, in a window or headless, played by a person or
 * by the bot. The steps run in a fixed order: parse and check the arguments, probe the data
 * folder, claim that folder's link receiver, then start the run. A step that refuses the start
 * returns its own status, so a bad argument ends the program before any folder is touched. Both
 * modes share one set of parsed options, which the window branch copies into its own just before
 * it starts.
 */
#include "app/Application.h"
#include "app/BotPlayer.h"
#include "app/HeadlessRun.h"
#include "app/Settings.h"
#include "app/WindowRun.h"
#include "core/AppStates.h"
#include "core/LocalStoreController.h"
#include "platform/LinkReceiver.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// Why the game could not keep its data in `folder`, if it could not: it would start afresh on
// every run, a new account each time, the old one's gold and skins out of reach.
std::optional<std::string> UnwritableBecause(const std::filesystem::path& folder)
{
    // With an error code the filesystem calls report failure instead of throwing. A folder that
    // already exists is no error here.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "it cannot be made: " + error.message();
    // An existing folder passes the step above even when it is read-only, so only writing a real
    // file settles the question.
    const auto probe = folder / ".quadlo-write-check";
    {
        // The inner scope closes the file before it is removed below.
        std::ofstream file(probe, std::ios::trunc);
        // The two bytes may sit in the stream's buffer; the flush pushes them out, so that a full
        // disk shows up here and not unnoticed in the destructor.
        if (!(file << "ok") || !file.flush())
            return std::string("nothing can be written in it");
    }
    // A failed removal does not count against the folder: the next start truncates the leftover
    // and writes it again.
    std::filesystem::remove(probe, error);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quadlo;

    CLI::App cli{"quadlo: four-in-a-row on a three-dimensional field, played online."};
    bool headless = false;
    // Filled by the parser for both modes, so the window branch has to copy over what it shares.
    app::HeadlessRun::Options run;
    std::string dataFolder;
    std::string server;
    std::string until;
    cli.add_flag("--headless", headless, "run without window (tests, bots, operators)");
    cli.add_option("--data", dataFolder, "device data folder (default: the XDG data folder's quadlo)");
    cli.add_option("--server", server, "REST base URL of the game server; the pub/sub URL is derived from it")
        ->check([](const std::string& url) -> std::string {
            // A CLI11 check returns an empty string to accept the value and any other text as the
            // error message. Searching backwards from position 0 can match only at the start,
            // which makes this a prefix test.
            if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
                return {};
            return "the server URL must start with http:// or https://";
        });
    cli.add_flag("--skip-tutorial", run.skipTutorial, "mark the tutorial as played before start");
    bool devStore = false;
    cli.add_flag("--dev-store", devStore,
                 "sell gold packs through the desktop store: for a server started with --dev-store, which "
                 "credits them without a store receipt");
    cli.add_option("--until", until, "exit 0 as soon as this application state is entered (e.g. Menu)");
    cli.add_option("--timeout", run.timeoutSeconds,
                   "give up after this many seconds (default: 60 with --until, else none)")
        ->check(CLI::NonNegativeNumber);
    app::BotPlayer::Options bot;
    bool botMode = false;
    auto* botFlag = cli.add_flag("--bot", botMode,
                                 "play matches alone with the computer player (a first start plays the "
                                 "tutorial through first); exits 0 back in the menu after the last one");
    cli.add_option("--matches", bot.matches, "with --bot: how many matches to play (default 1)")
        ->check(CLI::PositiveNumber)
        ->needs(botFlag);
    cli.add_option("--stage", bot.stage,
                   "the stage to be matched on: with --bot its matches (default 0); in the window, "
                   "matchmaking starts on it as soon as the menu is entered, past the stage cards")
        ->check(CLI::NonNegativeNumber);
    // Both options decide when the run ends, so giving them together is a parse error.
    botFlag->excludes(cli.get_option("--until"));
    app::WindowRun::Options window;
    std::string safeArea;
    std::string size;
    bool noVsync = false;
    cli.add_option("--safe-area", safeArea,
                   "window only: TOP,BOTTOM pixels the UI keeps clear, as a phone's notch and bar would")
        ->check([](const std::string& value) -> std::string {
            int top = 0, bottom = 0;
            char tail = 0;
            // The trailing %c catches leftovers: "80,40" converts two items and passes, "80,40px"
            // converts three and "80" only one, so both are refused.
            if (std::sscanf(value.c_str(), "%d,%d%c", &top, &bottom, &tail) == 2 && top >= 0 && bottom >= 0)
                return {};
            return "--safe-area takes TOP,BOTTOM in pixels, e.g. 80,40";
        });
    cli.add_option("--size", size, "window only: its size in points, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& value) -> std::string {
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 64 && h >= 64)
                return {};
            return "--size takes WIDTHxHEIGHT, each at least 64, e.g. 540x960";
        });
    cli.add_option("--screenshots", window.screenshots,
                   "window only: save DIR/NNN-State.png one second after each state and each landed cube");
    cli.add_flag("--no-vsync", noVsync, "window only: do not wait for the display between frames");
    std::string link;
    cli.add_option("link", link,
                   "a player's profile link to open (quadlo://user/ID or the website's /user/ID link): handed "
                   "to the game already running with this data folder, if there is one, else opened by this one");
    // Returns from main on a parse error and after --help, with CLI11's own exit code. The bound
    // variables hold the user's values only from here on.
    CLI11_PARSE(cli, argc, argv);

    if (!until.empty()) {
        // Invalid has to be refused separately from an unknown name, and the list printed below
        // leaves it out for the same reason.
        auto state = core::GameStateFromName(until);
        if (!state || *state == core::GameState::Invalid) {
            std::string names;
            for (auto s : core::AllGameStates)
                if (s != core::GameState::Invalid)
                    names += (names.empty() ? "" : ", ") + std::string(core::Name(s));
            std::cerr << "quadlo: --until: unknown state \"" << until << "\"; one of: " << names << "\n";
            return 2;
        }
        run.until = *state;
        // Asks whether the option was given, not whether it is 0, so an explicit --timeout 0 is
        // kept and does not become 60.
        if (!cli.count("--timeout"))
            run.timeoutSeconds = 60;
    }

    if (headless) {
        // Options without effect in this mode are refused instead of being silently ignored.
        for (const char* windowOnly : {"--safe-area", "--size", "--screenshots", "--no-vsync"})
            if (cli.count(windowOnly)) {
                std::cerr << "quadlo: " << windowOnly << " needs the window; leave out --headless\n";
                return 2;
            }
        if (cli.count("--stage") && !botMode) {
            std::cerr << "quadlo: --stage without the window needs --bot\n";
            return 2;
        }
    }

    app::Application::Options options;
    if (!server.empty())
        options.settings.SetServer(server);
    options.settings.devStore = devStore;
    if (!link.empty())
        options.links.push_back(link);
    options.dataFolder =
        dataFolder.empty() ? core::LocalStoreController::DefaultFolder() : std::filesystem::path(dataFolder);

    if (const auto why = UnwritableBecause(options.dataFolder)) {
        std::cerr << "quadlo: the data folder " << options.dataFolder.string() << " cannot be used, " << *why
                  << "; the game keeps the account there. Give a folder it can write with --data DIR\n";
        return 1;
    }

    // One game runs per data folder and takes the links opened on the desktop; a start with a link
    // while that game runs hands the link over and ends, a start without one is refused.
    const auto linkPaths = platform::LinkReceiver::PathsFor(options.dataFolder);
    std::unique_ptr<platform::LinkReceiver> receiver;
    // Has three outcomes: true with a receiver means this game holds the folder, true with a null
    // receiver means another game holds it, and false means claiming threw and the reason was
    // printed. After false the start goes on without a receiver.
    const auto claim = [&]() -> bool {
        try {
            receiver = platform::LinkReceiver::Claim(linkPaths);
            return true;
        } catch (const std::exception& error) {
            std::cerr << "quadlo: links opened on the desktop cannot reach this game: " << error.what() << "\n";
            return false;
        }
    };
    if (claim() && !receiver) {
        if (!link.empty()) {
            std::string why;
            switch (platform::LinkReceiver::Send(linkPaths, link, &why)) {
            case platform::LinkReceiver::HandOver::Taken:
                std::cout << "quadlo: link handed to the game already running with this data folder" << std::endl;
                return 0;
            // The claim is tried once more. If it succeeds, the break leaves the switch and the
            // start continues with the link already in options.links; if yet another game got
            // there first, or claiming throws, it falls through to the refusal.
            case platform::LinkReceiver::HandOver::NoGame:
                // That game has just ended: this one opens the link.
                if (claim() && receiver)
                    break;
                [[fallthrough]];
            default:
                std::cerr << "quadlo: the game already running with this data folder did not take the link: " << why
                          << "\n";
                return 1;
            }
        } else {
            // Two games on one data folder would overwrite each other's store and credentials.
            std::cerr << "quadlo: a game is already running with this data folder; play in that one, or give "
                         "another player's folder with --data DIR\n";
            return 1;
        }
    }
    // A plain pointer, null when claiming threw. The receiver stays owned by main and so outlives
    // the run.
    options.linkReceiver = receiver.get();
    if (!headless) {
        // The format was checked during parsing, so the result is not tested again; without the
        // option the defaults of WindowRun::Options stand.
        if (!safeArea.empty())
            std::sscanf(safeArea.c_str(), "%d,%d", &window.safeTop, &window.safeBottom);
        if (!size.empty())
            std::sscanf(size.c_str(), "%dx%d", &window.width, &window.height);
        window.vsync = !noVsync;
        window.until = run.until;
        window.timeoutSeconds = run.timeoutSeconds;
        window.skipTutorial = run.skipTutorial;
        // Set only when given, since a bot.stage left at its default must not send the window into
        // matchmaking.
        if (cli.count("--stage"))
            window.stage = bot.stage;
        if (botMode) {
            bot.readSeconds = app::BotPlayer::WindowReadSeconds;
            // The driver is not owned by the run: the player lives in this block, and Run finishes
            // before the block is left. The pointer must be set before the options are handed
            // over.
            app::BotPlayer player(bot, std::cout);
            window.driver = &player;
            return app::WindowRun(std::move(options), window).Run(std::cout, std::cerr);
        }
        return app::WindowRun(std::move(options), window).Run(std::cout, std::cerr);
    }
    if (botMode) {
        app::BotPlayer player(bot, std::cout);
        run.driver = &player;
        return app::HeadlessRun(std::move(options), run).Run(std::cout, std::cerr);
    }
    return app::HeadlessRun(std::move(options), run).Run(std::cout, std::cerr);
}
