// One client of the end-to-end tests, run as its own process: the real game on the headless
// platform, played through the bot with a scripted move list for each side, reporting what
// the device shows as JSON lines on stdout (besides the "state:" and "bot:" lines).
//
//   quadlo_e2e_player --server URL --data DIR [--as-a MOVES] [--as-b MOVES] [--stage S]
//                     [--matches N] [--timeout SECONDS]
//
// MOVES lists what to do at each own turn, comma separated: a column (aim at it and drop),
// "wait" (let the turn run out), "late:C" (the device's clock stands still from the turn's
// start and the cube drops into C once the server's turn has run out), "giveup" (through the
// in-match menu). Past the list the computer player moves.

#include "app/Application.h"
#include "app/BotPlayer.h"
#include "app/HeadlessRun.h"
#include "app/states/StateMachine.h"
#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/SceneHost.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "match/Models.h"
#include "match/WallClock.h"
#include "platform/IInputInjector.h"
#include "platform/RulesLibrary.h"
#include "view/CubePosition.h"
#include "view/CubeWinAnimation.h"
#include "view/FieldCubes.h"
#include "view/PlayerRoot.h"
#include "view/UIInGameMenu.h"
#include "view/UIInGameMenuButton.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quadlo::e2e {
namespace {

using core::GameState;
using nlohmann::json;
namespace model = match::model;

// `column` has a meaning for Drop and Late; Wait and GiveUp leave it at 0.
struct Step {
    enum class Kind { Drop, Wait, Late, GiveUp } kind = Kind::Drop;
    int column = 0;
};

// "3,late:4,wait" gives Drop 3, Late 4, Wait. Empty entries are skipped, so an empty text gives no
// steps and leaves every turn to the computer player. Any other word must begin with a number, or
// std::stoi throws.
std::vector<Step> ParseScript(const std::string& text)
{
    std::vector<Step> steps;
    std::stringstream in(text);
    std::string token;
    while (std::getline(in, token, ',')) {
        if (token.empty())
            continue;
        if (token == "wait")
            steps.push_back({Step::Kind::Wait});
        else if (token == "giveup")
            steps.push_back({Step::Kind::GiveUp});
        else if (token.rfind("late:", 0) == 0)
            steps.push_back({Step::Kind::Late, std::stoi(token.substr(5))});
        else
            steps.push_back({Step::Kind::Drop, std::stoi(token)});
    }
    return steps;
}

// Writes each move as [player, column], the form BoardOf reads back in the tests.
json Moves(const std::vector<core::Move>& moves)
{
    json list = json::array();
    for (const auto& m : moves)
        list.push_back({m.player, m.column});
    return list;
}

// Steers a BotPlayer through two callbacks, Choose for the column and MayDrop for the moment, and
// watches the match after each frame. Observe compares the models with what was last reported and
// prints the differences. The callbacks and hooks capture `this`, so the driver must stay in place
// for the whole run.
class ScriptedDriver final : public app::IHeadlessDriver {
public:
    ScriptedDriver(app::BotPlayer::Options options, std::vector<Step> asA, std::vector<Step> asB)
        : _bot(options, std::cout), _scripts{std::move(asA), std::move(asB)}
    {
        _bot.SetChooser([this](int turn) { return Choose(turn); });
        _bot.SetDropGate([this](int turn) { return MayDrop(turn); });
    }

    void Attach(app::Application& app, platform::IInputInjector& platform) override
    {
        // Set before anything is hooked up, because State() and the callbacks reach the app
        // through this pointer.
        _app = &app;
        _bot.Attach(app, platform);
        // The signal bus lives in the app container, so subscribing has to wait until that is
        // built.
        app.OnContainerBuilt([this](core::Container& c) {
            c.Resolve<core::SignalBus>().Subscribe<core::ModelChange>(this, [this](const core::ModelChange& change) {
                if (change.kind == core::ModelChange::Kind::Resources)
                    Emit({{"e", "gold"},
                          {"gold", _app->AppContainer().Resolve<backend::model::Resources>().Gold},
                          {"state", std::string(core::Name(State()))}});
            });
        });
        // Inside the frame, before the menu scene is built and its home menu reads the flag.
        app.Loop().AddHook(engine::Phase::Tasks, [this] { WatchMenu(); });
    }

    std::optional<int> AfterFrame() override
    {
        const GameState state = State();
        core::Container* scene = _bot.MatchScene();
        // GameOver is included because the result and the winning line's animation may show only
        // after play has stopped.
        if (scene && (state == GameState::InGame || state == GameState::GameOver))
            Observe(*scene);
        // The bot acts after the observation, so the events describe the frame as it was before
        // its next move. Its result is passed on unchanged.
        return _bot.AfterFrame();
    }

private:
    GameState State() const { return _app->AppContainer().Resolve<app::StateMachine>().CurrentState(); }

    // std::endl flushes, so a test waiting on the pipe gets each event at once instead of when a
    // buffer fills.
    static void Emit(const json& event) { std::cout << event.dump() << std::endl; }

    void WatchMenu()
    {
        const GameState state = State();
        // Reports the entry into the menu, not every frame spent there. The first entry can name
        // Invalid as its origin, the starting value of _menuState.
        if (state == GameState::Menu && _menuState != GameState::Menu) {
            const auto& menu = _app->AppContainer().Resolve<app::StateMenu>();
            Emit({{"e", "menu"},
                  {"openStageSelection", menu.OpenStageSelection()},
                  {"from", std::string(core::Name(_menuState))}});
        }
        _menuState = state;
    }

    // 0 for side A and 1 for side B, which is also the index into _scripts; -1 while the side is
    // not known.
    int LocalIndex(core::Container& scene) const
    {
        switch (scene.Resolve<model::ServerGameInfo>().LocalPlayer) {
        case model::ServerGameInfo::LocalPlayerInfo::PlayerA: return 0;
        case model::ServerGameInfo::LocalPlayerInfo::PlayerB: return 1;
        default: return -1;
        }
    }

    // Returns the column for this turn, or none to make no drop. Each call with a known side uses
    // up one script step, so it counts on being asked once per turn.
    std::optional<int> Choose(int turn)
    {
        core::Container* scene = _bot.MatchScene();
        const int me = scene ? LocalIndex(*scene) : -1;
        // Returning here leaves _step untouched, so no script entry is lost before the side is
        // known.
        if (me < 0)
            return std::nullopt;
        const auto& script = _scripts[static_cast<std::size_t>(me)];
        if (_step >= script.size()) {
            // A negative column from the computer player means no move and is turned into none.
            const int column = _bot.ComputerMove();
            return column >= 0 ? std::optional<int>(column) : std::nullopt;
        }
        const Step step = script[_step++];
        Emit({{"e", "step"}, {"turn", turn}, {"index", _step - 1}});
        switch (step.kind) {
        case Step::Kind::Wait: return std::nullopt;
        // Only notes the wish: giving up takes several taps over several frames, which Observe
        // drives.
        case Step::Kind::GiveUp: _givingUp = true; return std::nullopt;
        case Step::Kind::Late: {
            // The device's clock lags: it still sees its own turn when the server's has ended.
            auto& wall = _app->AppContainer().Resolve<match::WallClock>();
            const auto& gameTurn = _app->AppContainer().Resolve<model::GameTurn>();
            // Setting the clock to its own present value makes it stand still from here on, until
            // Observe releases it.
            wall.Set(wall.Nanoseconds());
            _lateTurn = turn;
            // Half a turn past the end: with MoveTime 100 and MoveEndTime 120 the drop waits until
            // 130, so the server's turn is clearly over.
            _lateDropAt = gameTurn.MoveEndTime + (gameTurn.MoveEndTime - gameTurn.MoveTime) / 2;
            _lateIndex.reset();
            Emit({{"e", "clock"}, {"running", false}});
            return step.column;
        }
        case Step::Kind::Drop: return step.column;
        }
        return std::nullopt;
    }

    bool MayDrop(int turn)
    {
        // Holds back the late turn alone; other turns drop without delay.
        if (turn != _lateTurn)
            return true;
        // Time comes from the rules library because the WallClock is frozen and would never reach
        // _lateDropAt.
        const double realNow =
            match::WallClock::SecondsFrom(_app->AppContainer().Resolve<platform::RulesLibrary>().GetTime());
        if (realNow < _lateDropAt)
            return false;
        if (core::Container* scene = _bot.MatchScene())
            _lateIndex = scene->Resolve<model::Moves>().CurrentMoves().size();
        return true;
    }

    void Observe(core::Container& scene)
    {
        // Another scene container means another match: what was reported is forgotten and the
        // script starts again from its first step.
        if (&scene != _scene) {
            _scene = &scene;
            _gameId.clear();
            _board.reset();
            _turn.reset();
            _over = false;
            _lit = json::array();
            _step = 0;
            _givingUp = false;
        }
        const auto& server = scene.Resolve<model::ServerGameInfo>();
        // The game id is empty until the match is known, so this event goes out once per match,
        // when the id first appears.
        if (_gameId.empty() && !server.GameInfo.gameid.empty()) {
            _gameId = server.GameInfo.gameid;
            Emit({{"e", "match"},
                  {"id", _gameId},
                  {"me", LocalIndex(scene)},
                  {"stage", server.GameInfo.stageId},
                  {"fee", server.GameInfo.fee}});
        }

        const auto moves = scene.Resolve<model::Moves>().CurrentMoves();
        // An unset _board differs from an empty one, so the empty board at the start of a match is
        // reported too.
        if (!_board || *_board != moves) {
            _board = moves;
            Emit({{"e", "board"}, {"moves", Moves(moves)}});
        }

        const auto& turn = _app->AppContainer().Resolve<model::GameTurn>();
        // Packed into one JSON array so that a change in any of the three values counts as a new
        // turn event.
        const json now = {turn.CurrentTurn, turn.IsLocalPlayerTurn, turn.WarmUp};
        if (!_turn || *_turn != now) {
            _turn = now;
            Emit({{"e", "turn"},
                  {"turn", turn.CurrentTurn},
                  {"local", turn.IsLocalPlayerTurn},
                  {"warmUp", turn.WarmUp},
                  {"moves", moves.size()}});
        }

        const int column = scene.Resolve<model::Selection>().CurrentColumn();
        // Reports the opponent's aiming as this device shows it. _selection is updated on own
        // turns as well, so an own choice is not reported later as the opponent's.
        if (column != _selection && !turn.IsLocalPlayerTurn)
            Emit({{"e", "aim"}, {"column", column}, {"moves", moves.size()}});
        _selection = column;

        const auto& over = scene.Resolve<model::GameOver>();
        // Fires on the change to game over; _over then keeps the following frames quiet.
        if (over.IsGameOver && !_over)
            Emit({{"e", "over"},
                  {"outcome", static_cast<int>(over.LocalPlayer)},
                  {"gaveUp", over.OpponentGaveUp},
                  {"moves", Moves(moves)},
                  {"serverOver", server.IsGameOver()}});
        _over = over.IsGameOver;

        // Compared as a whole list, so cells that light up one after another give one event for
        // each step.
        if (json lit = LitCells(); lit != _lit) {
            _lit = lit;
            Emit({{"e", "lit"}, {"cells", lit}});
        }

        if (_lateIndex) {
            const auto& record = server.GameInfo.moves;
            // With _lateIndex 5 the clock stays held while the board shows a sixth move that the
            // server's record lacks. It runs again once the board is back to five, the cube having
            // been taken away, or the record has grown past five.
            if (moves.size() <= *_lateIndex || record.size() > *_lateIndex) {
                _app->AppContainer().Resolve<match::WallClock>().Release();
                _lateIndex.reset();
                // Back to "no late turn", so MayDrop no longer holds any turn back.
                _lateTurn = -1;
                Emit({{"e", "clock"}, {"running", true}});
            }
        }

        // Tries every half second of real time, which gives the menu time to open between taps,
        // and stops once the game is over.
        if (_givingUp && !over.IsGameOver && _bot.App().Loop().GetTime().RealTimeSinceStart() > _nextGiveupTap) {
            _nextGiveupTap = _bot.App().Loop().GetTime().RealTimeSinceStart() + 0.5;
            GiveUp();
        }
    }

    // As a player does: open the in-match menu, then press its give-up button.
    void GiveUp()
    {
        engine::Scene* scene = _app->Scenes().CurrentScene();
        auto* menu = scene ? scene->FindComponent<view::UIInGameMenu>() : nullptr;
        // The give-up button is tried first, and the wish is dropped only when its tap succeeds.
        // Otherwise the menu's opener is tapped below and a later call tries again, so the usual
        // course takes two calls.
        if (menu && menu->GiveupButton && _bot.Tap(*menu->GiveupButton)) {
            Emit({{"e", "tap"}, {"name", "giveup"}});
            _givingUp = false;
            return;
        }
        auto* opener = scene ? scene->FindComponent<view::UIInGameMenuButton>() : nullptr;
        if (opener && _bot.Tap(opener->GetNode()))
            Emit({{"e", "tap"}, {"name", "menu"}});
    }

    // The cubes of the field whose winning-line animation plays, as [column, height, player].
    json LitCells() const
    {
        // Stays an empty array when no scene or field exists, which equals the initial _lit and so
        // causes no event.
        json cells = json::array();
        engine::Scene* scene = _app->Scenes().CurrentScene();
        auto* field = scene ? scene->FindComponent<view::FieldCubes>() : nullptr;
        if (!field)
            return cells;
        for (int p = 0; p < 2; ++p) {
            const view::PlayerRoot* root = field->players[static_cast<std::size_t>(p)];
            if (!root)
                continue;
            for (const view::CubePosition* cube : root->Cubes()) {
                const engine::Node& node = cube->GetNode();
                const auto* win = node.GetComponent<view::CubeWinAnimation>();
                const auto* clips = node.GetComponent<engine::anim::Animation>();
                // A cube counts as lit only while its own win clip plays, so the list shrinks
                // again when the animation ends.
                if (win && clips && clips->IsPlaying(win->Animation))
                    cells.push_back({cube->column, cube->y, p});
            }
        }
        return cells;
    }

    app::BotPlayer _bot;
    std::vector<Step> _scripts[2];
    app::Application* _app = nullptr;
    GameState _menuState = GameState::Invalid;
    core::Container* _scene = nullptr;
    std::string _gameId;
    std::optional<std::vector<core::Move>> _board;
    std::optional<json> _turn;
    int _selection = -1;
    bool _over = false;
    json _lit = json::array();
    // Index of the next script entry in the current match; it may equal the script's length, which
    // hands over to the computer player.
    std::size_t _step = 0;
    bool _givingUp = false;
    double _nextGiveupTap = 0;
    int _lateTurn = -1;
    // In seconds on the rules library's clock, not on the device's frozen one.
    double _lateDropAt = 0;
    // Set from the moment of the late drop until the clock runs again.
    std::optional<std::size_t> _lateIndex;
};

} // namespace
} // namespace quadlo::e2e

int main(int argc, char** argv)
{
    using namespace quadlo;
    CLI::App cli{"quadlo_e2e_player: one scripted headless client of the end-to-end tests"};
    std::string server;
    std::string data;
    std::string asA;
    std::string asB;
    app::BotPlayer::Options bot;
    app::HeadlessRun::Options run;
    // A default that --timeout replaces, since the option is bound to this same field.
    run.timeoutSeconds = 120;
    cli.add_option("--server", server)->required();
    cli.add_option("--data", data)->required();
    cli.add_option("--as-a", asA, "own turns when playing A");
    cli.add_option("--as-b", asB, "own turns when playing B");
    cli.add_option("--stage", bot.stage);
    cli.add_option("--matches", bot.matches);
    cli.add_option("--timeout", run.timeoutSeconds);
    CLI11_PARSE(cli, argc, argv);

    // Scripts are parsed before the app starts. The run keeps a plain pointer to the driver, which
    // therefore has to live until Run returns.
    e2e::ScriptedDriver driver(bot, e2e::ParseScript(asA), e2e::ParseScript(asB));
    app::Application::Options options;
    options.settings.SetServer(server);
    options.dataFolder = data;
    run.skipTutorial = true;
    run.driver = &driver;
    // The run's result becomes the exit status the test reads; events and states go to stdout, the
    // rest to stderr.
    return app::HeadlessRun(std::move(options), run).Run(std::cout, std::cerr);
}
