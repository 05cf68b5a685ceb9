#include "app/Application.h"
#include "app/BotPlayer.h"
#include "app/HeadlessRun.h"
#include "app/Settings.h"
#include "core/AppStates.h"
#include "core/LocalStoreController.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace quadlo;

    CLI::App cli{"quadlo: four-in-a-row on a three-dimensional field, played online."};
    bool headless = false;
    app::HeadlessRun::Options run;
    std::string dataFolder;
    std::string server;
    std::string until;
    cli.add_flag("--headless", headless, "run without window (tests, bots, operators)");
    cli.add_option("--data", dataFolder, "device data folder (default: the XDG data folder's quadlo)");
    cli.add_option("--server", server, "REST base URL of the game server; the pub/sub URL is derived from it")
        ->check([](const std::string& url) -> std::string {
            if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0)
                return {};
            return "the server URL must start with http:// or https://";
        });
    cli.add_flag("--skip-tutorial", run.skipTutorial, "mark the tutorial as played before start");
    cli.add_option("--until", until, "exit 0 as soon as this application state is entered (e.g. Menu)");
    cli.add_option("--timeout", run.timeoutSeconds,
                   "give up after this many seconds (default: 60 with --until, else none)")
        ->check(CLI::NonNegativeNumber);
    app::BotPlayer::Options bot;
    bool botMode = false;
    auto* botFlag = cli.add_flag("--bot", botMode,
                                 "play matches alone with the computer player (skips the "
                                 "tutorial); exits 0 back in the menu after the last one");
    cli.add_option("--matches", bot.matches, "with --bot: how many matches to play (default 1)")
        ->check(CLI::PositiveNumber)
        ->needs(botFlag);
    cli.add_option("--stage", bot.stage, "with --bot: the stage to be matched on (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->needs(botFlag);
    botFlag->needs(cli.get_option("--headless"))->excludes(cli.get_option("--until"));
    CLI11_PARSE(cli, argc, argv);

    if (!until.empty()) {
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
        if (!cli.count("--timeout"))
            run.timeoutSeconds = 60;
    }

    if (!headless) {
        std::cerr << "quadlo: the game window comes with a later step; run with --headless for now\n";
        return 2;
    }

    app::Application::Options options;
    if (!server.empty())
        options.settings.SetServer(server);
    options.dataFolder =
        dataFolder.empty() ? core::LocalStoreController::DefaultFolder() : std::filesystem::path(dataFolder);
    if (botMode) {
        app::BotPlayer player(bot, std::cout);
        run.skipTutorial = true;
        run.driver = &player;
        return app::HeadlessRun(std::move(options), run).Run(std::cout, std::cerr);
    }
    return app::HeadlessRun(std::move(options), run).Run(std::cout, std::cerr);
}
