#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quadlo::core {

// A signal whose lack of subscribers is normal; the others log a warning when nobody listens.
// Specialise to true next to the signal's declaration.
template <class S>
inline constexpr bool IsOptionalSignal = false;

// Synchronous bus of typed signals (small value records), main thread only.
//
//   bus.Declare<MoveAdded>();
//   bus.Subscribe<MoveAdded>(this, &DropController::OnMoveAdded);   // void OnMoveAdded(const MoveAdded&)
//   bus.Subscribe<StateNext>(this, &StateMachine::OnStateNext);     // or a handler without argument
//   bus.Fire(MoveAdded{false, {0, 3}, 1});
//   bus.Unsubscribe<MoveAdded>(this, &DropController::OnMoveAdded);
//
// Buses form a chain, one per container: a signal declared in a bus serves the bus and every
// bus below it, and a subscription made through a bus ends when that bus is destroyed, so a
// scene's subscriptions end with its container. A parent bus must outlive its children.
//
// A subscription is identified by (signal type, object, handler): subscribing an equal pair
// again does nothing, unsubscribing with an equal pair detaches it. Fire calls every
// subscriber before it returns, in subscription order, over a copy of the list taken when
// it starts: a subscriber added meanwhile first gets the next signal, one removed meanwhile
// is skipped if its turn has not come. Handlers may fire further signals (delivered nested).
// Sending or subscribing to an undeclared signal throws std::logic_error; exceptions thrown by
// handlers are not caught.
class SignalBus {
public:
    SignalBus();
    explicit SignalBus(SignalBus& parent);
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;
    ~SignalBus();

    // Does nothing if the signal is already declared here or in a parent.
    template <class S>
    void Declare()
    {
        DeclareType(typeid(S), IsOptionalSignal<S>);
    }

    template <class S>
    bool IsDeclared() const
    {
        return FindChannel(typeid(S)) != nullptr;
    }

    template <class S, class O, class M>
    void Subscribe(O* owner, void (M::*handler)(const S&))
    {
        static_assert(std::is_base_of_v<M, O>, "the handler must be a member of the owner's class");
        Add(typeid(S), std::make_shared<MemberSubscription<S, M, void (M::*)(const S&)>>(owner, owner, handler));
    }

    template <class S, class O, class M>
    void Subscribe(O* owner, void (M::*handler)())
    {
        static_assert(std::is_base_of_v<M, O>, "the handler must be a member of the owner's class");
        Add(typeid(S), std::make_shared<MemberSubscription<S, M, void (M::*)()>>(owner, owner, handler));
    }

    // A function handler, identified by its owner alone: one per (signal, owner).
    template <class S>
    void Subscribe(const void* owner, std::function<void(const S&)> handler)
    {
        Add(typeid(S), std::make_shared<FunctionSubscription<S>>(owner, std::move(handler)));
    }

    // Unsubscribing what is not subscribed, or from an undeclared signal, does nothing.
    template <class S, class O, class M>
    void Unsubscribe(O* owner, void (M::*handler)(const S&))
    {
        Remove(typeid(S), MemberSubscription<S, M, void (M::*)(const S&)>(owner, owner, handler));
    }

    template <class S, class O, class M>
    void Unsubscribe(O* owner, void (M::*handler)())
    {
        Remove(typeid(S), MemberSubscription<S, M, void (M::*)()>(owner, owner, handler));
    }

    template <class S>
    void Unsubscribe(const void* owner)
    {
        Remove(typeid(S), FunctionSubscription<S>(owner, nullptr));
    }

    // Every subscription made through this bus with this owner pointer, for any signal.
    void UnsubscribeAll(const void* owner);

    // For a discarded container: ends every subscription made through this bus and detaches
    // it from its parent; afterwards subscribing, unsubscribing and sending through it do
    // nothing, so teardown code may still call it.
    void Close();
    bool IsClosed() const { return _closed; }

    template <class S>
    void Fire(const S& signal)
    {
        Deliver(typeid(S), &signal);
    }

    template <class S>
    std::size_t SubscriberCount() const
    {
        return CountSubscribers(typeid(S));
    }

private:
    struct Subscription {
        explicit Subscription(const void* owner) : owner(owner) {}
        virtual ~Subscription() = default;
        virtual void Call(const void* signal) const = 0;
        virtual bool Same(const Subscription& other) const = 0;

        const void* owner;
        const SignalBus* via = nullptr;
        bool active = true;
    };

    template <class S, class M, class Handler>
    struct MemberSubscription final : Subscription {
        MemberSubscription(const void* owner, M* object, Handler handler)
            : Subscription(owner), object(object), handler(handler)
        {}

        void Call(const void* signal) const override
        {
            if constexpr (std::is_invocable_v<Handler, M*, const S&>)
                (object->*handler)(*static_cast<const S*>(signal));
            else
                (object->*handler)();
        }

        bool Same(const Subscription& other) const override
        {
            auto* o = dynamic_cast<const MemberSubscription*>(&other);
            return o && o->object == object && o->handler == handler;
        }

        M* object;
        Handler handler;
    };

    template <class S>
    struct FunctionSubscription final : Subscription {
        FunctionSubscription(const void* owner, std::function<void(const S&)> handler)
            : Subscription(owner), handler(std::move(handler))
        {}

        void Call(const void* signal) const override { handler(*static_cast<const S*>(signal)); }

        bool Same(const Subscription& other) const override
        {
            auto* o = dynamic_cast<const FunctionSubscription*>(&other);
            return o && o->owner == owner;
        }

        std::function<void(const S&)> handler;
    };

    struct Channel {
        std::string name;
        bool optional = false;
        std::vector<std::shared_ptr<Subscription>> subscriptions;
    };

    void DeclareType(std::type_index type, bool optional);
    Channel* FindChannel(std::type_index type) const;
    Channel& RequireChannel(std::type_index type, const char* action) const;
    void Add(std::type_index type, std::shared_ptr<Subscription> subscription);
    void Remove(std::type_index type, const Subscription& like);
    void Deliver(std::type_index type, const void* signal);
    std::size_t CountSubscribers(std::type_index type) const;
    void EndSubscriptions();

    SignalBus* _parent = nullptr;
    bool _closed = false;
    std::unordered_map<std::type_index, std::unique_ptr<Channel>> _channels;
    // Channels (here or in parents) holding subscriptions made through this bus.
    std::unordered_set<Channel*> _subscribedChannels;
};

} // namespace quadlo::core
