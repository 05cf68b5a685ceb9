#pragma once

#include "app/HeadlessRun.h"
#include "core/AppStates.h"
#include "core/Signals.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Node;
}

namespace quadlo::app {

// Plays whole matches on the headless game the way a person does at the device (after the
// tutorial on a first start, played through like a player with a nickname of its own): in the menu
// it picks a stage as the stage screen does; at its turn it asks the rules library's computer
// player for a column for the player at turn, turns the camera until that column is aimed at,
// waits for the aim to rest and to reach the opponent, and drops; after the match it quits
// the game-over screen back to the menu. It prints every move, what the server made of its
// own moves, each outcome and the gold. Main thread only.
class TutorialPlayer;

class BotPlayer final : public IHeadlessDriver {
public:
    struct Options {
        int matches = 1; // done when back in the menu after this many matches
        int stage = 0;
        // How long each tutorial step stays before the bot acts on it (a name is typed at
        // once), so that someone watching the window can read it too.
        double readSeconds = 0;
    };
    // The reading time of the window's bot.
    static constexpr double WindowReadSeconds = 1.5;

    // Matchmaking that ends back in the menu this many times in a row gives up.
    static constexpr int MatchmakingAttempts = 3;
    // Camera positions per second while turning towards the chosen column.
    static constexpr double TurnRate = 2.0;
    // Longest wait for the server to take the aim before dropping anyway, and the part of the
    // turn that waiting never eats into.
    static constexpr double AimReportSeconds = 5.0;
    static constexpr double TurnReserveSeconds = 1.5;
    // Back in the menu, how long to wait for the account (and its gold) before finishing.
    static constexpr double MenuAccountSeconds = 5.0;
    // The game-over screen's quit control.
    static constexpr std::string_view QuitButton = "QuitButton";

    // The column to drop into at the local player's turn `turn` (GameTurn.CurrentTurn), or
    // none to let the turn run out.
    using Chooser = std::function<std::optional<int>(int turn)>;
    // Asked every frame once the chosen column is aimed at and may be dropped; false holds the
    // drop for this frame.
    using DropGate = std::function<bool(int turn)>;

    BotPlayer(Options options, std::ostream& out);
    ~BotPlayer() override;
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // Replaces the computer player, e.g. by a script.
    void SetChooser(Chooser chooser) { _chooser = std::move(chooser); }
    void SetDropGate(DropGate gate) { _dropGate = std::move(gate); }

    void Attach(Application& app, platform::IInputInjector& platform) override;
    std::optional<int> AfterFrame() override;

    // Taps the centre of the shown UI element named `name` in the current scene as a finger
    // would (pressed now, lifted after the next frame); false when no such element is shown.
    bool Tap(std::string_view name);
    // The same for this node's UI element; false when it is hidden or not an element.
    bool Tap(engine::Node& node);

    enum class Turn {
        NotOnField = 0, // no sweep position of the field shows the column
        Turning = 1,
        There = 2,
    };
    // One frame's turn of the camera towards `column` of the match scene at `rate` camera
    // positions per second, the short way round a ring.
    Turn TurnTowards(core::Container& scene, int column, double rate);

    // The computer player's column for the player at turn on the current match board.
    int ComputerMove() const;

    int MatchesPlayed() const { return _matchesPlayed; }
    Application& App() { return *_app; }
    platform::IInputInjector& Input() { return *_platform; }
    // The current match scene's container, or null outside a started match scene.
    core::Container* MatchScene() const;

private:
    struct Match {
        core::Container* scene = nullptr;
        std::string gameId;
        std::vector<core::Move> shown; // the board as printed
        int handledTurn = -1; // the last own turn that was played or let pass
        int plannedTurn = -1;
        std::optional<int> planned;
        double planTime = 0;
        std::optional<std::size_t> pending; // index of the own move the server has not judged yet
        bool outcomePrinted = false;
        double nextQuit = 0;
    };

    void OnContainerBuilt(core::Container& container);
    void OnStateChange(core::GameState from, core::GameState to);
    std::optional<int> InMenu();
    void FollowMatch(core::Container& scene);
    void PrintBoard(core::Container& scene);
    void JudgePending(core::Container& scene);
    void PrintOutcome(core::Container& scene);
    void Play(core::Container& scene);
    bool AimAt(core::Container& scene, int column);
    void Quit(core::Container& scene);
    double Now() const;

    Options _options;
    std::ostream& _out;
    Application* _app = nullptr;
    platform::IInputInjector* _platform = nullptr;
    std::unique_ptr<TutorialPlayer> _tutorial;
    Chooser _chooser;
    DropGate _dropGate;
    core::GameState _state = core::GameState::Invalid;
    bool _stageAsked = false;
    bool _firstSession = false; // the tutorial was played: the first menu visit starts a match itself
    bool _reachedGame = false; // InGame entered since the last matchmaking began
    int _failedMatchmakings = 0;
    int _matchesPlayed = 0;
    double _menuSince = 0;
    bool _accountInMenu = false; // the account arrived since the menu was entered
    std::optional<long long> _gold;
    Match _match;
    struct PendingLift {
        float x, y;
        std::uint64_t afterFrame;
    };
    std::optional<PendingLift> _lift;
};

} // namespace quadlo::app
