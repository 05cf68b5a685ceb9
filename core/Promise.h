#pragma once

#include "core/Log.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace quadlo::core {

// An expected failure, carried by a rejected promise. Requests fill in the HTTP status
// (0 when no answer came) and the answer's body.
struct Error {
    std::string message;
    int status = 0;
    std::string body;
};

template <class T>
class Promise;

namespace detail {

template <class T>
using PromiseValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class R>
struct PromiseTraits {
    static constexpr bool isPromise = false;
    using Value = R;
};
template <class T>
struct PromiseTraits<Promise<T>> {
    static constexpr bool isPromise = true;
    using Value = T;
};

template <class T, class F>
struct Callback {
    using Result = typename std::conditional_t<std::is_void_v<T>, std::invoke_result<F&>,
                                               std::invoke_result<F&, const PromiseValue<T>&>>::type;

    static Result Call(F& f, const PromiseValue<T>& value)
    {
        if constexpr (std::is_void_v<T>)
            return f();
        else
            return f(value);
    }
};

template <class T>
struct PromiseState {
    enum class Status { Pending, Resolved, Rejected };

    Status status = Status::Pending;
    std::optional<PromiseValue<T>> value;
    Error error;
    std::vector<std::function<void(const PromiseState&)>> waiters;
};

} // namespace detail

// A value or an Error that arrives later, settled once. Copies share the same state.
//
//   api.FetchProfile()
//       .Then([this](const wire::Profile& p) { _model.Apply(p); return _api.FetchFriends(); })
//       .Then([this](const wire::FriendList& f) { _friends.Apply(f); })
//       .Catch([](const Error& e) { log::Warning("profile: " + e.message); });
//
// Then(f): f receives the value (nothing for Promise<void>) and returns a value, nothing, or
// another promise, which the returned promise follows; a rejection skips f and passes on.
// Catch(f): f receives the Error; returning nothing gives a Promise<void> that resolves after
// either the value or the handled error, returning T (or Promise<T>) recovers the value.
// Done(...) ends a chain; a rejection that reaches a Done without error handler is logged.
//
// Main thread only, no locking: work on other threads settles promises through
// MainThreadActions. Callbacks run synchronously: inside Resolve/Reject, or at once when
// attached to a promise that has already settled. Exceptions thrown by callbacks are
// programming errors and are not caught; an expected failure is a returned rejected promise.
// Callbacks must be copyable.
template <class T>
class Promise {
    static_assert(!std::is_reference_v<T>, "a promise holds a value");

public:
    using ValueType = T;

    Promise() : _state(std::make_shared<State>()) {}

    static Promise Resolved(detail::PromiseValue<T> value) requires(!std::is_void_v<T>)
    {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }

    static Promise Resolved() requires std::is_void_v<T>
    {
        Promise p;
        p.Resolve();
        return p;
    }

    static Promise Rejected(Error error)
    {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }

    // Return false and change nothing if the promise has already settled.
    bool Resolve(detail::PromiseValue<T> value) requires(!std::is_void_v<T>)
    {
        return Settle(State::Status::Resolved, std::move(value), {});
    }

    bool Resolve() requires std::is_void_v<T> { return Settle(State::Status::Resolved, std::monostate{}, {}); }

    bool Reject(Error error) { return Settle(State::Status::Rejected, std::nullopt, std::move(error)); }

    bool IsPending() const { return _state->status == State::Status::Pending; }
    bool IsResolved() const { return _state->status == State::Status::Resolved; }
    bool IsRejected() const { return _state->status == State::Status::Rejected; }

    template <class F>
    auto Then(F onResolved) const
    {
        using Call = detail::Callback<T, F>;
        using R = typename Call::Result;
        using U = typename detail::PromiseTraits<R>::Value;
        Promise<U> next;
        OnSettled([f = std::move(onResolved), next](const State& s) mutable {
            if (s.status == State::Status::Rejected) {
                next.Reject(s.error);
            } else if constexpr (detail::PromiseTraits<R>::isPromise) {
                Call::Call(f, *s.value).Forward(next);
            } else if constexpr (std::is_void_v<U>) {
                Call::Call(f, *s.value);
                next.Resolve();
            } else {
                next.Resolve(Call::Call(f, *s.value));
            }
        });
        return next;
    }

    template <class F>
    auto Catch(F onRejected) const
    {
        using R = std::invoke_result_t<F&, const Error&>;
        if constexpr (std::is_void_v<R>) {
            Promise<void> next;
            OnSettled([f = std::move(onRejected), next](const State& s) mutable {
                if (s.status == State::Status::Rejected)
                    f(s.error);
                next.Resolve();
            });
            return next;
        } else {
            static_assert(std::is_same_v<typename detail::PromiseTraits<R>::Value, T>,
                          "a recovering handler returns the promised type or a promise of it");
            Promise next;
            OnSettled([f = std::move(onRejected), next](const State& s) mutable {
                if (s.status == State::Status::Resolved) {
                    next.Settle(State::Status::Resolved, s.value, {});
                } else if constexpr (detail::PromiseTraits<R>::isPromise) {
                    f(s.error).Forward(next);
                } else {
                    next.Resolve(f(s.error));
                }
            });
            return next;
        }
    }

    template <class F, class G>
    void Done(F onResolved, G onRejected) const
    {
        OnSettled([f = std::move(onResolved), g = std::move(onRejected)](const State& s) mutable {
            if (s.status == State::Status::Resolved)
                detail::Callback<T, F>::Call(f, *s.value);
            else
                g(s.error);
        });
    }

    template <class F>
    void Done(F onResolved) const
    {
        Done(std::move(onResolved), &LogUnhandled);
    }

    void Done() const
    {
        OnSettled([](const State& s) {
            if (s.status == State::Status::Rejected)
                LogUnhandled(s.error);
        });
    }

    // Settles target as this promise settles.
    void Forward(Promise target) const
    {
        OnSettled([target](const State& s) mutable { target.Settle(s.status, s.value, s.error); });
    }

private:
    template <class>
    friend class Promise;

    using State = detail::PromiseState<T>;

    static void LogUnhandled(const Error& e)
    {
        log::Error("unhandled promise rejection: " + e.message +
                   (e.status ? " (status " + std::to_string(e.status) + ")" : std::string()));
    }

    bool Settle(typename State::Status status, std::optional<detail::PromiseValue<T>> value, Error error)
    {
        if (_state->status != State::Status::Pending)
            return false;
        _state->status = status;
        _state->value = std::move(value);
        _state->error = std::move(error);
        // Keep the state alive and the list stable while callbacks attach more work.
        auto state = _state;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto& waiter : waiters)
            waiter(*state);
        return true;
    }

    void OnSettled(std::function<void(const State&)> waiter) const
    {
        if (_state->status == State::Status::Pending)
            _state->waiters.push_back(std::move(waiter));
        else
            waiter(*_state);
    }

    std::shared_ptr<State> _state;
};

// Resolves when every promise has resolved (values in the given order), rejects with the
// first rejection.
template <class T>
auto All(std::vector<Promise<T>> promises)
{
    using Result = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
    struct Gather {
        Promise<Result> result;
        std::vector<std::optional<detail::PromiseValue<T>>> values;
        std::size_t remaining = 0;
    };
    auto gather = std::make_shared<Gather>();
    gather->values.resize(promises.size());
    gather->remaining = promises.size();
    auto finish = [gather] {
        if constexpr (std::is_void_v<T>) {
            gather->result.Resolve();
        } else {
            std::vector<T> values;
            values.reserve(gather->values.size());
            for (auto& v : gather->values)
                values.push_back(std::move(*v));
            gather->result.Resolve(std::move(values));
        }
    };
    if (promises.empty())
        finish();
    for (std::size_t i = 0; i < promises.size(); ++i) {
        auto store = [gather, i, finish](const auto&... value) {
            if constexpr (sizeof...(value) == 1)
                gather->values[i] = (value, ...);
            if (--gather->remaining == 0 && gather->result.IsPending())
                finish();
        };
        promises[i].Done(store, [gather](const Error& e) { gather->result.Reject(e); });
    }
    return gather->result;
}

} // namespace quadlo::core
