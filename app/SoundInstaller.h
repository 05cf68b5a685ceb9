#pragma once

namespace quadlo::core {
class Container;
}

namespace quadlo::app {

// Where sounds play: the game's sound effects (ISoundEffects) on the application's audio
// output, or, for a run that has none (headless), on a silent output that keeps a record of
// what would have played. Under the player's sound setting either way.
class SoundInstaller {
public:
    static void Install(core::Container& container);
};

} // namespace quadlo::app
