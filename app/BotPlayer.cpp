/*
 * Drives the game one frame at a time, from menu to match and back. AfterFrame sends a due finger
 * lift, notices a changed application state, resets the bookkeeping through OnStateChange and
 * hands the frame to the tutorial player, InMenu or FollowMatch. During a match the shown board is
 * brought up to date first, then the bot's own last drop is judged against the server's record,
 * and only then may Play aim and drop. The Match struct carries this progress between frames,
 * since turning, waiting and judging can take many of them. Attach has to come before the first
 * AfterFrame.
 */
#include "app/BotPlayer.h"

#include "app/TutorialPlayer.h"

#include "app/Application.h"
#include "app/scenes/Scenes.h"
#include "app/states/StateMachine.h"
#include "app/states/StateMenu.h"
#include "backend/Models.h"
#include "core/Container.h"
#include "core/SceneHost.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Element.h"
#include "match/Camera.h"
#include "match/ILogic.h"
#include "match/Logic.h"
#include "match/Models.h"
#include "match/SpectatorMode.h"
#include "match/WallClock.h"
#include "platform/IInputInjector.h"
#include "platform/RulesLibrary.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace quadlo::app {
namespace {

using core::GameState;
using namespace match;

constexpr int TapPointer = 7;

char Letter(int player)
{
    return player == 0 ? 'A' : 'B';
}

// The local player's index, or -1 when the device's user plays neither side.
int LocalIndex(const model::ServerGameInfo& server)
{
    switch (server.LocalPlayer) {
    case model::ServerGameInfo::LocalPlayerInfo::PlayerA: return 0;
    case model::ServerGameInfo::LocalPlayerInfo::PlayerB: return 1;
    default: return -1;
    }
}

const char* OutcomeName(model::GameOver::LocalPlayerInfo outcome)
{
    switch (outcome) {
    case model::GameOver::LocalPlayerInfo::Win: return "Win";
    case model::GameOver::LocalPlayerInfo::Loose: return "Loose";
    case model::GameOver::LocalPlayerInfo::Draw: return "Draw";
    default: return "None";
    }
}

// Searches depth first in child order. An inactive node hides its whole subtree, while a node of
// the right name without a shown element does not end the search: its children and later siblings
// are still tried.
engine::ui::Element* FindShown(engine::Node& node, std::string_view name)
{
    if (!node.ActiveSelf())
        return nullptr;
    if (node.Name() == name)
        if (auto* element = node.GetComponent<engine::ui::Element>(); element && element->IsShown())
            return element;
    for (const auto& child : node.Children())
        if (auto* found = FindShown(*child, name))
            return found;
    return nullptr;
}

} // namespace

BotPlayer::BotPlayer(Options options, std::ostream& out)
    : _options(options), _out(out),
      _tutorial(std::make_unique<TutorialPlayer>(*this, out, TutorialPlayer::RandomNickname(), options.readSeconds))
{}

// Defined here, where TutorialPlayer is a complete type, because the unique_ptr in the header sees
// only a forward declaration.
BotPlayer::~BotPlayer() = default;

void BotPlayer::Attach(Application& app, platform::IInputInjector& platform)
{
    _app = &app;
    _platform = &platform;
    // The callback keeps a raw this, so the bot must outlive the application's use of it.
    app.OnContainerBuilt([this](core::Container& container) { OnContainerBuilt(container); });
}

void BotPlayer::OnContainerBuilt(core::Container& container)
{
    // A restart builds a new container, whose bus ends the old subscription with it.
    container.Resolve<core::SignalBus>().Subscribe<core::ModelChange>(this, [this](const core::ModelChange& change) {
        if (change.kind != core::ModelChange::Kind::Resources || !_app)
            return;
        const long long gold = _app->AppContainer().Resolve<backend::model::Resources>().Gold;
        if (_state == GameState::Menu)
            _accountInMenu = true;
        // _gold is empty until the first report, so the first amount is printed too, even when it
        // is 0.
        if (_gold != gold)
            _out << "bot: gold " << gold << std::endl;
        _gold = gold;
    });
}

double BotPlayer::Now() const
{
    return _app->Loop().GetTime().RealTimeSinceStart();
}

core::Container* BotPlayer::MatchScene() const
{
    core::Container* scene = _app ? _app->Scenes().SceneContainer() : nullptr;
    if (!scene || !scene->IsStarted() || scene->IsDisposed() || !scene->TryResolve<match::Camera>())
        return nullptr;
    return scene;
}

// Returns nothing while the run goes on, 0 once the matches are played and 1 when the bot gives
// up.
std::optional<int> BotPlayer::AfterFrame()
{
    // The lift waits for a later frame than the press: pushed down at frame 100, the finger goes
    // up in the first call that sees 101 or more.
    if (_lift && _app->Loop().GetTime().FrameCount() > _lift->afterFrame) {
        _platform->PushPointer(TapPointer, engine::ui::PointerAction::Up, _lift->x, _lift->y);
        _lift.reset();
    }
    if (_app->Scenes().ActiveName() == scenes::ErrorScene) {
        _out << "bot: the server refuses this build; see the error scene" << std::endl;
        return 1;
    }
    const GameState state = _app->AppContainer().Resolve<StateMachine>().CurrentState();
    if (state != _state) {
        const GameState from = _state;
        _state = state;
        OnStateChange(from, state);
    }
    if (state == GameState::Tutorial) {
        _firstSession = true;
        _tutorial->AfterFrame();
        return std::nullopt;
    }
    if (state == GameState::Menu)
        return InMenu();
    if (core::Container* scene = MatchScene(); scene && (state == GameState::InGame || state == GameState::GameOver))
        FollowMatch(*scene);
    return std::nullopt;
}

void BotPlayer::OnStateChange(GameState from, GameState to)
{
    if (to == GameState::MatchMaking) {
        _firstSession = false; // the first match after the tutorial is under way
        _reachedGame = false;
        _match = Match{};
    }
    if (to == GameState::InGame)
        _reachedGame = true;
    if (to != GameState::Menu)
        return;
    _menuSince = Now();
    _accountInMenu = false;
    _stageAsked = false;
    // std::exchange reads and clears the flag, so only one menu visit is treated this way. Marking
    // the stage as asked keeps InMenu from clicking a stage on top of the match being looked for.
    if (std::exchange(_firstSession, false)) {
        _stageAsked = true;
        _out << "bot: the first visit to the menu looks for the first match by itself" << std::endl;
    }
    // A played match clears the failure count, so failures have to follow each other: two
    // failures, a match and one more failure leave it at 1. Coming back from other states changes
    // neither count.
    if (from == GameState::GameOver) {
        ++_matchesPlayed;
        _failedMatchmakings = 0;
        _out << "bot: match " << _matchesPlayed << " of " << _options.matches << " played" << std::endl;
    } else if (from == GameState::MatchMaking && !_reachedGame) {
        ++_failedMatchmakings;
        _out << "bot: matchmaking on stage " << _options.stage << " ended without a match" << std::endl;
    }
    // Forgets the scene pointer as well, so a later container at the same address is not taken for
    // this match.
    _match = Match{};
}

std::optional<int> BotPlayer::InMenu()
{
    if (_matchesPlayed >= _options.matches) {
        // The menu fetches the account again: wait for the gold the matches left.
        if (_accountInMenu || Now() - _menuSince > MenuAccountSeconds) {
            _out << "bot: done";
            if (_gold)
                _out << " with " << *_gold << " gold";
            _out << std::endl;
            return 0;
        }
        return std::nullopt;
    }
    if (_failedMatchmakings >= MatchmakingAttempts) {
        _out << "bot: no match found on stage " << _options.stage << " after " << _failedMatchmakings << " attempts"
             << std::endl;
        return 1;
    }
    if (!_stageAsked) {
        // Set before the click and cleared by OnStateChange on entering the menu, so a stage is
        // clicked at most once per visit.
        _stageAsked = true;
        _out << "bot: asking for a match on stage " << _options.stage << std::endl;
        _app->AppContainer().Resolve<StateMenu>().OnStageClick(_options.stage, "");
    }
    return std::nullopt;
}

void BotPlayer::FollowMatch(core::Container& scene)
{
    // Progress belongs to one scene container; another one starts with an empty board and no
    // planned, handled or pending move.
    if (_match.scene != &scene) {
        _match = Match{};
        _match.scene = &scene;
    }
    const auto& server = scene.Resolve<model::ServerGameInfo>();
    if (_match.gameId.empty() && !server.GameInfo.gameid.empty()) {
        _match.gameId = server.GameInfo.gameid;
        const int me = LocalIndex(server);
        const auto& rival = _app->AppContainer().Resolve<backend::model::OtherProfile>();
        _out << "bot: match " << server.GameInfo.gameid << " on stage " << server.GameInfo.stageId;
        if (me >= 0)
            _out << ": playing " << Letter(me);
        _out << " against " << (rival.Nick.empty() ? server.EnemyId : rival.Nick) << std::endl;
    }
    PrintBoard(scene);
    JudgePending(scene);
    PrintOutcome(scene);
    if (_state == GameState::InGame)
        Play(scene);
    else
        Quit(scene);
}

void BotPlayer::PrintBoard(core::Container& scene)
{
    const std::vector<core::Move> moves = scene.Resolve<model::Moves>().CurrentMoves();
    auto& shown = _match.shown;
    // The size test has to come first, because std::equal reads as many moves as were shown. After
    // columns 3, 5 the board 3, 5, 2 extends by one move; a board of just 3 does not, and is taken
    // over without printing single moves.
    const bool extends = moves.size() >= shown.size() && std::equal(shown.begin(), shown.end(), moves.begin());
    if (!extends) {
        _out << "bot: the board follows the server's record: " << moves.size() << " moves" << std::endl;
        shown = moves;
        return;
    }
    const int me = LocalIndex(scene.Resolve<model::ServerGameInfo>());
    for (std::size_t i = shown.size(); i < moves.size(); ++i) {
        const core::Move& move = moves[i];
        // The row is the number of earlier moves in the same column: for columns 3, 1, 3 the third
        // move lands in row 1, counting from 0.
        const auto row = std::count_if(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(i),
                                       [&](const core::Move& m) { return m.column == move.column; });
        _out << "bot: move " << i + 1 << ": " << Letter(move.player) << " drops into column " << move.column << " (row "
             << row << ")" << (move.player == me ? " - you" : " - opponent") << std::endl;
    }
    shown = moves;
}

void BotPlayer::JudgePending(core::Container& scene)
{
    if (!_match.pending)
        return;
    const std::size_t index = *_match.pending;
    const std::vector<core::Move> moves = scene.Resolve<model::Moves>().CurrentMoves();
    const auto& record = scene.Resolve<model::ServerGameInfo>().GameInfo.moves;
    const core::Move mine = index < _match.shown.size() ? _match.shown[index] : core::Move{};
    // The server's record decides: the same player and column at this index means accepted. While
    // the record is still shorter and the cube is still on the board, neither branch applies and
    // the move stays pending.
    if (record.size() > index && record[index].p == mine.player && record[index].c == mine.column) {
        _out << "bot: move " << index + 1 << " accepted by the server" << std::endl;
        _match.pending.reset();
    } else if (moves.size() <= index || !(moves[index] == mine)) {
        _out << "bot: move " << index + 1 << " refused by the server; its cube is gone" << std::endl;
        _match.pending.reset();
    }
}

void BotPlayer::PrintOutcome(core::Container& scene)
{
    const auto& over = scene.Resolve<model::GameOver>();
    if (!over.IsGameOver) {
        _match.outcomePrinted = false; // a rebuilt board judges again
        return;
    }
    if (_match.outcomePrinted)
        return;
    _match.outcomePrinted = true;
    _out << "bot: outcome: " << OutcomeName(over.LocalPlayer);
    if (over.OpponentGaveUp) {
        _out << ", the opponent gave up or ran out of time";
    } else if (const GameOverInfo info = scene.Resolve<ILogic>().IsGameOver(); info.over && info.combo.length > 0) {
        _out << ", line";
        for (const wire::Point& cell : scene.Resolve<model::StageInfo>().LineCells(info.combo))
            _out << ' ' << cell.x << ',' << cell.y;
    }
    _out << std::endl;
}

int BotPlayer::ComputerMove() const
{
    core::Container* scene = MatchScene();
    if (!scene)
        return -1;
    const int player = _app->AppContainer().Resolve<model::GameTurn>().CurrentPlayer();
    const std::string field = Logic::FieldState(scene->Resolve<model::Moves>(), scene->Resolve<model::StageInfo>());
    return _app->AppContainer().Resolve<platform::RulesLibrary>().GetAiMove(player, 1 - player, field);
}

void BotPlayer::Play(core::Container& scene)
{
    const auto& turn = _app->AppContainer().Resolve<model::GameTurn>();
    const auto& server = scene.Resolve<model::ServerGameInfo>();
    if (!server.IsRemoteGame || server.GameInfo.gameid.empty() || server.IsGameOver() ||
        scene.Resolve<model::GameOver>().IsGameOver || turn.WarmUp || !turn.IsLocalPlayerTurn)
        return;
    const int t = turn.CurrentTurn;
    // handledTurn starts at -1, so turn 0 passes; once set, the remaining frames of that turn stop
    // here.
    if (t <= _match.handledTurn)
        return;
    // The column is chosen once per turn and kept, because turning the camera can take several
    // frames. planTime also starts the wait for the aim report.
    if (_match.plannedTurn != t) {
        _match.plannedTurn = t;
        _match.planTime = Now();
        if (_chooser) {
            _match.planned = _chooser(t);
        } else if (const int column = ComputerMove(); column >= 0) {
            _match.planned = column;
        } else {
            _match.planned.reset();
        }
        if (!_match.planned) {
            _match.handledTurn = t;
            _out << "bot: letting turn " << t + 1 << " run out" << std::endl;
            return;
        }
    }
    // The gate is asked only after AimAt agrees, and a held drop leaves the turn open for the next
    // frame.
    if (!AimAt(scene, *_match.planned) || (_dropGate && !_dropGate(t)))
        return;
    const auto& moves = scene.Resolve<model::Moves>();
    const std::size_t before = moves.CurrentMoves().size();
    scene.Resolve<core::SignalBus>().Fire(core::GameInput{core::InputType::Drop});
    // Success is read from the board right after the signal. With 6 moves before, the new one has
    // index 6 and becomes pending; if nothing was added, the turn stays open and the next frame
    // tries again.
    if (moves.CurrentMoves().size() > before) {
        _match.handledTurn = t;
        _match.pending = before;
        PrintBoard(scene);
    }
}

BotPlayer::Turn BotPlayer::TurnTowards(core::Container& scene, int column, double rate)
{
    const auto& order = scene.Resolve<model::StageInfo>().SelectionOrder;
    auto& cam = _app->AppContainer().Resolve<model::Cam>();
    // The sweep position that aims at the column, the nearest one where a ring shows it twice.
    const int last = static_cast<int>(order.size()) - 1;
    std::optional<float> target;
    for (int i = 0; i <= last; ++i) {
        if (order[static_cast<std::size_t>(i)] != column)
            continue;
        // Indexes are spread over positions 0 to 1: index 3 of 5 entries gives 3 / 4 = 0.75. A
        // single entry sits at 0, which also avoids dividing by zero.
        const float position = last > 0 ? static_cast<float>(i) / static_cast<float>(last) : 0.0f;
        if (!target || std::abs(position - cam.CurrentPos) < std::abs(*target - cam.CurrentPos))
            target = position;
    }
    if (!target)
        return Turn::NotOnField;
    float delta = *target - cam.CurrentPos;
    // On a ring from 0.9 to 0.1 the difference of -0.8 becomes 0.2, onward over the seam.
    if (cam.WrapAround && std::abs(delta) > 0.5f)
        delta -= delta > 0 ? 1.0f : -1.0f; // the short way round the ring
    if (std::abs(delta) <= 1e-4f)
        return Turn::There;
    double frame = _app->Loop().GetTime().UnscaledDelta();
    if (frame <= 0)
        frame = 1.0 / 30;
    const auto step = static_cast<float>(rate * frame);
    // Clamping ends the last step on the target instead of past it: at rate 2 and 1/30 s the step
    // is about 0.067, so a rest of 0.02 moves just 0.02.
    scene.Resolve<match::Camera>().Move(std::clamp(delta, -step, step));
    return Turn::Turning;
}

bool BotPlayer::AimAt(core::Container& scene, int column)
{
    auto& camera = scene.Resolve<match::Camera>();
    const auto& selection = scene.Resolve<model::Selection>();
    const Turn turn = TurnTowards(scene, column, TurnRate);
    if (turn == Turn::NotOnField) {
        _out << "bot: column " << column << " is not on this field; letting the turn run out" << std::endl;
        // Marks the turn as handled, so Play leaves it alone and the message is printed once.
        _match.handledTurn = _match.plannedTurn;
        return false;
    }
    if (turn == Turn::Turning)
        return false;
    if (selection.CurrentColumn() != column) {
        camera.Move(0); // the opponent's aim moved the selection: touching the camera takes it back
        return false;
    }
    if (!selection.CanDrop())
        return false;
    // Let the opponent see where the cube will fall before it does, while the turn allows.
    const auto* spectator = scene.TryResolve<match::SpectatorMode>();
    // Without spectator mode there is no report to wait for; otherwise the wait ends when the last
    // column matches or AimReportSeconds have passed since planning.
    if (!spectator || spectator->LastColumn() == column || Now() - _match.planTime > AimReportSeconds)
        return true;
    const double left = _app->AppContainer().Resolve<model::GameTurn>().MoveEndTime -
        _app->AppContainer().Resolve<match::WallClock>().Seconds();
    // With 1.2 seconds left the drop goes ahead although the report is missing; with 4 seconds it
    // waits.
    return left < TurnReserveSeconds;
}

void BotPlayer::Quit(core::Container&)
{
    // nextQuit starts at 0, so the first try comes at once; later ones, also after a tap that
    // found no button, are a second apart.
    if (Now() < _match.nextQuit)
        return;
    _match.nextQuit = Now() + 1.0;
    if (Tap(QuitButton))
        _out << "bot: quitting the game-over screen" << std::endl;
}

bool BotPlayer::Tap(std::string_view name)
{
    engine::Scene* scene = _app ? _app->Scenes().CurrentScene() : nullptr;
    engine::ui::Element* element = scene ? FindShown(scene->Root(), name) : nullptr;
    return element && Tap(element->GetNode());
}

bool BotPlayer::Tap(engine::Node& node)
{
    auto* element = node.GetComponent<engine::ui::Element>();
    // One finger at a time: while an earlier tap waits for its lift, a new one is refused with
    // false.
    if (!element || !element->IsShown() || _lift)
        return false;
    const glm::vec2 at = element->ScreenRect().Center();
    _platform->PushPointer(TapPointer, engine::ui::PointerAction::Down, at.x, at.y);
    _lift = PendingLift{at.x, at.y, _app->Loop().GetTime().FrameCount()};
    return true;
}

} // namespace quadlo::app
