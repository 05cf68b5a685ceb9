/*
 * Builds the table of states, commands and handlers that drives the application, and feeds it
 * commands from bus signals and direct calls. Begin has to run first: until then commands are
 * dropped and the state reads Invalid. Scene and match work sits in the handler objects, while the
 * two start-up states are handled here and move on by themselves through the timer. From Splash
 * the path runs to Loading, then through Tutorial or straight to Connecting.
 */
#include "app/states/StateMachine.h"

#include "app/states/StateConnecting.h"
#include "app/states/StateGameover.h"
#include "app/states/StateInGame.h"
#include "app/states/StateMatchmaking.h"
#include "app/states/StateMenu.h"
#include "app/states/StateTutorial.h"
#include "backend/Logging.h"
#include "core/ISceneLoader.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/PromiseUpdater.h"
#include "core/Signals.h"

#include <vector>

namespace quadlo::app {

using core::GameState;
using core::StateCmd;

StateMachine::StateMachine(core::SignalBus& bus, core::ISceneLoader& sceneLoader, core::IPromiseTimer& timer,
                           backend::Logging& logging, core::LocalStoreController& store, Handlers handlers)
    : _bus(bus), _sceneLoader(sceneLoader), _timer(timer), _logging(logging), _store(store), _handlers(handlers)
{
    _bus.Subscribe<core::StateNext>(this, &StateMachine::OnStateNext);
    _bus.Subscribe<core::StateCommand>(this, &StateMachine::OnStateCommand);
}

StateMachine::~StateMachine()
{
    // The bus is held by reference and the subscriptions point at this object, so they must go
    // before it does, or a later signal would call into a destroyed machine.
    _bus.Unsubscribe<core::StateNext>(this, &StateMachine::OnStateNext);
    _bus.Unsubscribe<core::StateCommand>(this, &StateMachine::OnStateCommand);
}

void StateMachine::Begin(GameState state)
{
    if (_machine)
        return;
    _machine =
        std::make_unique<Machine>(std::vector<GameState>(core::AllGameStates.begin(), core::AllGameStates.end()));
    Machine& m = *_machine;

    m.AddChangeHandler([this](GameState from, GameState to) { _logging.Log("state-change", "old", from, "new", to); });

    // The start state is an ordinary transition: Begin(Splash) makes Next lead from Invalid to
    // Splash, so its enter handler runs as on a later move.
    m.AddTransition(GameState::Invalid, StateCmd::Next, state);
    m.AddTransition(GameState::Splash, StateCmd::Next, GameState::Loading);
    m.AddTransition(GameState::Loading, StateCmd::Next, GameState::Tutorial);
    m.AddTransition(GameState::Tutorial, StateCmd::Next, GameState::Connecting);
    m.AddTransition(GameState::Menu, StateCmd::StartMatchmaking, GameState::MatchMaking);
    m.AddTransition(GameState::MatchMaking, StateCmd::Next, GameState::InGame);
    // Next has no transition from InGame, so a stray one is refused and a match ends only through
    // LeaveGame.
    m.AddTransition(GameState::InGame, StateCmd::LeaveGame, GameState::GameOver);
    m.AddTransition(GameState::GameOver, StateCmd::Next, GameState::Menu);
    // Second way out of Loading, past the tutorial; EnterLoading picks between this and Next.
    m.AddTransition(GameState::Loading, StateCmd::SkipTutorial, GameState::Connecting);
    m.AddTransition(GameState::Connecting, StateCmd::Next, GameState::Menu);
    m.AddTransition(GameState::MatchMaking, StateCmd::ExitMatchmaking, GameState::Menu);
    // Matching can start straight from Connecting; the menu's enter and exit handlers do not run
    // on that path.
    m.AddTransition(GameState::Connecting, StateCmd::StartMatchmaking, GameState::MatchMaking);

    m.AddEnterHandler(GameState::Menu, [this] { _handlers.menu.Enter(); });
    m.AddExitHandler(GameState::Menu, [this] { _handlers.menu.Exit(); });
    m.AddEnterHandler(GameState::Connecting, [this] { _handlers.connecting.Enter(); });
    m.AddEnterHandler(GameState::MatchMaking, [this] { _handlers.matchmaking.Enter(); });
    m.AddExitHandler(GameState::MatchMaking, [this] { _handlers.matchmaking.Exit(); });
    m.AddEnterHandler(GameState::GameOver, [this] { _handlers.gameover.Enter(); });
    m.AddExitHandler(GameState::GameOver, [this] { _handlers.gameover.Exit(); });
    m.AddEnterHandler(GameState::Loading, [this] { EnterLoading(); });
    m.AddEnterHandler(GameState::Splash, [this] { EnterSplash(); });
    m.AddEnterHandler(GameState::Tutorial, [this] { _handlers.tutorial.Enter(); });
    m.AddExitHandler(GameState::Tutorial, [this] { _handlers.tutorial.Exit(); });
    m.AddEnterHandler(GameState::InGame, [this] { _handlers.inGame.Enter(); });
    m.AddExitHandler(GameState::InGame, [this] { _handlers.inGame.Exit(); });

    // Transitions and handlers are all registered by now, because the Next below already needs the
    // start state's transition and enter handler.
    m.Begin(GameState::Invalid);
    m.IssueCommand(StateCmd::Next);
}

void StateMachine::Next()
{
    Command(StateCmd::Next);
}

void StateMachine::Command(StateCmd cmd)
{
    if (_machine)
        _machine->IssueCommand(cmd);
}

GameState StateMachine::CurrentState() const
{
    return _machine ? _machine->CurrentState() : GameState::Invalid;
}

void StateMachine::OnStateNext()
{
    Next();
}

void StateMachine::OnStateCommand(const core::StateCommand& signal)
{
    Command(signal.cmd);
}

// An enter handler cannot move the machine itself, so both start-up states defer their
// command through the promise timer. The timer lives and dies with this machine's container,
// so a wait never resolves after the machine is gone.
void StateMachine::EnterSplash()
{
    _timer.WaitFor(0.01)
        .Then([this] {
            // Returning the second wait holds the following step back until it resolves, so the
            // scene is requested before the machine moves to Loading.
            _sceneLoader.LoadScene(core::Scene::Loading);
            return _timer.WaitFor(0.01);
        })
        .Then([this] { Next(); })
        .Catch([](const core::Error& e) { core::log::Error("state machine: splash: " + e.message); });
}

void StateMachine::EnterLoading()
{
    // The store is read when the wait resolves, not on entry: a played tutorial leads to
    // Connecting, otherwise Next leads to Tutorial.
    _timer.WaitFor(0)
        .Then([this] { Command(_store.TutorialPlayed() ? StateCmd::SkipTutorial : StateCmd::Next); })
        .Catch([](const core::Error& e) { core::log::Error("state machine: loading: " + e.message); });
}

} // namespace quadlo::app
