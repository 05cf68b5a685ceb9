#pragma once

#include "app/Application.h"
#include "core/AppStates.h"

#include <iosfwd>
#include <optional>

namespace quadlo::app {

// The game on the headless platform: prints one line per state change
// ("state: Splash -> Loading") and ends when the wanted state is entered, on time-out, or on
// SIGINT/SIGTERM.
class HeadlessRun {
public:
    struct Options {
        bool skipTutorial = false;
        std::optional<core::GameState> until;
        double timeoutSeconds = 0;  // 0: none
        // Above 0: a manual clock that moves this much per frame without waiting (tests);
        // otherwise the machine's clock at the target frame rate.
        double manualClockStep = 0;
    };

    HeadlessRun(Application::Options app, Options run) : _app(std::move(app)), _run(run) {}

    // Exit status: 0 when the wanted state was entered (or, without one, at the time-out),
    // 1 when the wanted state was not entered in time, 130 when stopped by a signal first.
    int Run(std::ostream& out, std::ostream& err);

private:
    Application::Options _app;
    Options _run;
};

} // namespace quadlo::app
