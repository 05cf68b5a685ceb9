#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quadlo::core {

// A command-driven finite-state machine over an enumeration of states and one of commands.
// Transitions are keyed by (state, command) and complete at once inside IssueCommand, which
// runs the exit handlers of the old state, switches, then the change handlers and the enter
// handlers of the new state, each kind in registration order.
// Commands are refused (false, nothing changes) while exit handlers run and from inside the
// machine's own change and enter handlers, also through signals those handlers send:
// an enter handler that wants to move on must defer its command.
// Main thread only; not re-entrant apart from the refusals above.
template <typename State, typename Command>
class Fsm {
public:
    using Handler = std::function<void()>;
    using ChangeHandler = std::function<void(State oldState, State newState)>;

    // Every value in `states` is a state; any other value is rejected by every operation.
    explicit Fsm(std::vector<State> states) : _states(std::move(states)) {}

    Fsm(const Fsm&) = delete;
    Fsm& operator=(const Fsm&) = delete;

    // Throws std::invalid_argument for a value that is not a state or a (from, command)
    // pair that already has a target.
    void AddTransition(State from, Command command, State to)
    {
        RequireState(from, "transition source");
        RequireState(to, "transition target");
        if (!_transitions.emplace(std::pair{from, command}, to).second)
            throw std::invalid_argument("fsm: transition already defined for state " + Num(from) + " and command " +
                                        Num(command));
    }

    void AddEnterHandler(State state, Handler handler)
    {
        RequireState(state, "enter handler");
        _enter[state].push_back(std::move(handler));
    }

    void AddExitHandler(State state, Handler handler)
    {
        RequireState(state, "exit handler");
        _exit[state].push_back(std::move(handler));
    }

    void AddChangeHandler(ChangeHandler handler) { _change.push_back(std::move(handler)); }

    // Sets the current state without running any handler.
    void Begin(State first)
    {
        RequireState(first, "begin");
        _current = first;
        _begun = true;
    }

    // True if the command was accepted; by then the new state has been entered.
    bool IssueCommand(Command command)
    {
        if (!_begun)
            throw std::logic_error("fsm: command issued before Begin");
        if (_transitioning || _notifying)
            return false;
        auto found = _transitions.find(std::pair{_current, command});
        if (found == _transitions.end())
            return false;

        const State oldState = _current;
        const State newState = found->second;
        {
            Flag exiting(_transitioning);
            Run(_exit, oldState);
        }
        _current = newState;
        Flag notifying(_notifying);
        const auto change = _change; // handlers added now take effect from the next command
        for (auto& handler : change)
            handler(oldState, newState);
        Run(_enter, newState);
        return true;
    }

    bool IsTransitioning() const { return _transitioning; }

    State CurrentState() const
    {
        if (!_begun)
            throw std::logic_error("fsm: state read before Begin");
        return _current;
    }

private:
    // Cleared on every way out, so a throwing handler does not leave the machine locked.
    struct Flag {
        explicit Flag(bool& flag) : _flag(flag) { _flag = true; }
        ~Flag() { _flag = false; }
        bool& _flag;
    };

    template <typename T>
    static std::string Num(T value)
    {
        return std::to_string(static_cast<long long>(value));
    }

    void Run(const std::map<State, std::vector<Handler>>& handlers, State state)
    {
        auto found = handlers.find(state);
        if (found == handlers.end())
            return;
        const auto list = found->second;
        for (auto& handler : list)
            handler();
    }

    void RequireState(State state, const char* what) const
    {
        if (std::find(_states.begin(), _states.end(), state) == _states.end())
            throw std::invalid_argument(std::string("fsm: ") + what + ": " + Num(state) + " is not a state");
    }

    std::vector<State> _states;
    std::map<std::pair<State, Command>, State> _transitions;
    std::map<State, std::vector<Handler>> _enter;
    std::map<State, std::vector<Handler>> _exit;
    std::vector<ChangeHandler> _change;
    State _current{};
    bool _begun = false;
    bool _transitioning = false;
    bool _notifying = false;
};

} // namespace quadlo::core
