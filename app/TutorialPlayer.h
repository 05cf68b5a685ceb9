#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace quadlo::core {
class Container;
}

namespace quadlo::app {

class BotPlayer;

// Plays the tutorial for the bot as a player does at the device: taps the continue button,
// turns the field where a step asks for a turn, aims and taps the field where it asks for a
// drop, and types a nickname when asked for one. Prints what it does. Main thread only.
class TutorialPlayer {
public:
    // Camera positions per second while turning towards a column.
    static constexpr double TurnRate = 1.5;
    // Frames to leave a tap before the next action: it lands only once the finger lifts.
    static constexpr int TapFrames = 4;

    // Each step stays `readSeconds` of real time before it is acted on (a name is typed at once).
    TutorialPlayer(BotPlayer& bot, std::ostream& out, std::string nickname, double readSeconds = 0)
        : _bot(bot), _out(out), _nickname(std::move(nickname)), _readSeconds(readSeconds)
    {}

    // After every frame in the tutorial state.
    void AfterFrame();

    // A nickname for a bot: "Bot" and four digits.
    static std::string RandomNickname();

private:
    // Turns the camera towards `column`; true once it is aimed at there.
    bool TurnTo(core::Container& scene, int column);

    BotPlayer& _bot;
    std::ostream& _out;
    std::string _nickname;
    double _readSeconds;
    double _stepSince = 0;
    int _scene = 0;
    int _step = -1;
    bool _named = false;
    bool _turnAnnounced = false;
    std::uint64_t _nextActionFrame = 0;
};

} // namespace quadlo::app
