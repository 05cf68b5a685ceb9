#pragma once

#include "app/Application.h"
#include "core/AppStates.h"

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace quadlo::app {

class IHeadlessDriver;

// The game in its desktop window: the SDL window and GL renderer, the sound card, the
// platform's haptics. It prints one line per state change ("state: Menu -> MatchMaking") and
// ends when the window is closed, when the wanted state is entered, on time-out, on
// SIGINT/SIGTERM, or when its driver (the bot) is done. Screenshots go to the pictures folder
// on F12 and, with a screenshot folder, to DIR/NNN-State.png one second after each state is
// entered (or as it is left, when that comes first) and after each landed cube, each with a
// DIR/NNN-State.json of what it shows (FrameReport).
class WindowRun {
public:
    struct Options {
        int width = 540;
        int height = 960;
        int safeTop = 0;
        int safeBottom = 0;
        bool vsync = true;
        bool skipTutorial = false;
        std::optional<int> stage; // matchmaking on this stage as soon as the menu is entered
        std::optional<core::GameState> until;
        double timeoutSeconds = 0; // 0: none
        std::filesystem::path screenshots; // empty: none but F12
        IHeadlessDriver* driver = nullptr; // not owned
    };

    WindowRun(Application::Options app, Options run) : _app(std::move(app)), _run(std::move(run)) {}

    // Exit status: 0 when closed, when the wanted state was entered or the driver was done;
    // 1 when the wanted state or the driver's end was not reached in time; 2 when no window
    // opens; 130 when stopped by a signal; the driver's status otherwise.
    int Run(std::ostream& out, std::ostream& err);

private:
    Application::Options _app;
    Options _run;
};

} // namespace quadlo::app
