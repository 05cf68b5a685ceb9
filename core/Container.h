#pragma once

#include "core/Lifecycle.h"
#include "core/SignalBus.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace quadlo::core {

class Container;

// A service bound with AsRootObject(), handed to the root-object hook when it is created so
// that the application can place a node for it at the top of the scene graph.
struct RootObject {
    std::string name; // the class name
    std::type_index type; // the concrete class
    void* object;

    template <class C>
    C* As() const
    {
        return type == typeid(C) ? static_cast<C*>(object) : nullptr;
    }
};

// Called when a root object is created; the returned function (may be empty) is called when
// its container is discarded, before the object is destroyed.
using RootObjectHook = std::function<std::function<void()>(const RootObject&)>;

namespace detail {

struct Binding;

} // namespace detail

// Builds the options of one binding; returned by Container::Bind and Container::BindInstance.
//
//   c.Bind<StateMachine>().AsSelf().WithInterfaces<IStateMachine>().From([](Container& c) {
//       return std::make_unique<StateMachine>(c.Resolve<SignalBus>(), c.Resolve<SceneLoader>());
//   });
//   c.Bind<HapticEffects>().WithInterfaces<IHapticEffects>();            // I -> C, default-constructed
//   c.Bind<OnlineApi>().AsSelf().WithInterfaces<IBackendApi>().From([url](Container& c) {
//       return std::make_unique<OnlineApi>(url, c.Resolve<SignalBus>());  // plain values are captured
//   });
//   c.Bind<Logging>().AsSelf().Eager().From(...);
//   c.Bind<AppFocus>().AsSelf().AsRootObject().Eager().WithInit([](AppFocus& f, Container& c) {
//       f.Init(c.Resolve<SignalBus>());
//   });
//   c.BindInstance(fieldCubes).AsSelf().WithInit([](FieldCubes& f, Container& c) {
//       f.Init(c.Resolve<Moves>());
//   });
template <class C>
class BindingBuilder {
public:
    BindingBuilder(Container& container, detail::Binding& binding) : _container(container), _binding(binding) {}

    // Requestable under C itself.
    BindingBuilder& AsSelf();

    // Requestable under each interface I (a base of C). Several bindings may declare the same
    // interface (resolving it is then ambiguous and throws). Hooks are found here: a binding
    // that declares ITickable, IInitializable or IDisposable (or an interface derived from
    // one) is created when its container starts and receives that hook.
    template <class... I>
    BindingBuilder& WithInterfaces();

    // Created while the container starts; otherwise on first request (the default).
    BindingBuilder& Eager();
    BindingBuilder& Lazy();

    // The factory receives the container that owns the binding, so a service bound in the
    // application-wide container never receives a scene's service. Without From, C is
    // default-constructed (for passive models).
    template <class F>
    BindingBuilder& From(F factory);

    // Runs right after the object is created, or for a scene instance when the container
    // starts, before any tick: where view objects receive their collaborators.
    template <class F>
    BindingBuilder& WithInit(F init);

    // Hand the object to the root-object hook when it is created.
    BindingBuilder& AsRootObject();

private:
    Container& _container;
    detail::Binding& _binding;
};

// Dependency-injection container: explicit factories, one instance per binding, children per
// scene. Main thread only.
//
// Life cycle: install bindings, then Start(): eager bindings and every binding with a hook
// are created in registration order, scene instances receive their Init, then Initialize()
// runs on each IInitializable in registration order. Tick() then runs every ITickable of this
// container in registration order; children are not included (the frame loop ticks the
// application-wide container, then the scene's). Dispose() (also run by
// the destructor) discards the children first, calls IDisposable::Dispose in reverse order of
// creation, detaches root objects, closes this container's bus (its subscriptions end) and
// destroys the services in reverse order of creation. The bus object itself lives until the
// container is destroyed. Do not destroy a container from inside its own Tick (Dispose is fine).
//
// Each container owns a SignalBus (resolvable as SignalBus) chained to its parent's bus.
// A child resolves through its parent; the parent never sees a child's bindings.
// Resolving a type without binding or with several, a circular dependency, a class bound
// twice as itself or a binding without key is a programming error and throws
// std::logic_error naming the type.
class Container {
public:
    Container();
    explicit Container(Container& parent);
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container();

    template <class C>
    BindingBuilder<C> Bind()
    {
        static_assert(std::is_class_v<C>, "bind a class");
        detail::Binding& b = AddBinding(typeid(C), &DeleteAs<C>);
        if constexpr (std::is_default_constructible_v<C>)
            SetFactory(b, [](Container&) -> void* { return new C(); });
        return BindingBuilder<C>(*this, b);
    }

    // An object that already exists (placed in the scene); not owned, never deleted.
    template <class C>
    BindingBuilder<C> BindInstance(C& object)
    {
        detail::Binding& b = AddBinding(typeid(C), nullptr);
        SetInstance(b, &object);
        return BindingBuilder<C>(*this, b);
    }

    template <class T>
    T& Resolve()
    {
        return *static_cast<T*>(ResolveType(typeid(T), true));
    }

    // nullptr when no container in the chain binds T.
    template <class T>
    T* TryResolve()
    {
        return static_cast<T*>(ResolveType(typeid(T), false));
    }

    void Start();
    void Tick(double deltaSeconds);
    void Dispose();

    bool IsStarted() const { return _started; }
    bool IsDisposed() const { return _disposed; }
    Container* Parent() const { return _parent; }

    // Inherited by children that have none of their own.
    void SetRootObjectHook(RootObjectHook hook) { _rootObjectHook = std::move(hook); }

private:
    template <class C>
    friend class BindingBuilder;

    using Caster = void* (*)(void*);

    template <class C>
    static void DeleteAs(void* p)
    {
        delete static_cast<C*>(p);
    }

    template <class C, class I>
    static void* CastTo(void* p)
    {
        return static_cast<I*>(static_cast<C*>(p));
    }

    detail::Binding& AddBinding(std::type_index type, void (*deleter)(void*));
    void AddKey(detail::Binding& b, std::type_index key, Caster cast, bool self);
    void SetFactory(detail::Binding& b, std::function<void*(Container&)> factory);
    void SetInstance(detail::Binding& b, void* object);
    void SetInit(detail::Binding& b, std::function<void(void*, Container&)> init);
    void SetEager(detail::Binding& b, bool eager);
    void SetRootObject(detail::Binding& b);
    void SetHook(detail::Binding& b, ITickable* (*tick)(void*), IInitializable* (*init)(void*),
                 IDisposable* (*dispose)(void*));
    void RequireInstalling(const detail::Binding& b) const;

    void* ResolveType(std::type_index type, bool required);
    void* Instantiate(detail::Binding& b);
    const RootObjectHook* FindRootObjectHook() const;

    Container* _parent = nullptr;
    std::vector<Container*> _children;
    std::unique_ptr<SignalBus> _bus;
    std::vector<std::unique_ptr<detail::Binding>> _bindings; // registration order
    struct Key {
        detail::Binding* binding;
        Caster cast;
        bool self;
        int count; // interfaces may be declared by several bindings; resolving them is then ambiguous
    };
    std::unordered_map<std::type_index, Key> _keys;
    std::vector<detail::Binding*> _created; // creation order
    std::vector<ITickable*> _ticks; // registration order, fixed by Start
    RootObjectHook _rootObjectHook;
    bool _started = false;
    bool _disposed = false;
};

template <class C>
BindingBuilder<C>& BindingBuilder<C>::AsSelf()
{
    _container.AddKey(_binding, typeid(C), &Container::CastTo<C, C>, true);
    return *this;
}

template <class C>
template <class... I>
BindingBuilder<C>& BindingBuilder<C>::WithInterfaces()
{
    static_assert((std::is_base_of_v<I, C> && ...), "each interface must be a base of the bound class");
    (_container.AddKey(_binding, typeid(I), &Container::CastTo<C, I>, false), ...);
    constexpr bool tick = (std::is_base_of_v<ITickable, I> || ...);
    constexpr bool init = (std::is_base_of_v<IInitializable, I> || ...);
    constexpr bool dispose = (std::is_base_of_v<IDisposable, I> || ...);
    if constexpr (tick || init || dispose) {
        ITickable* (*asTick)(void*) = nullptr;
        IInitializable* (*asInit)(void*) = nullptr;
        IDisposable* (*asDispose)(void*) = nullptr;
        if constexpr (tick)
            asTick = [](void* p) -> ITickable* { return static_cast<C*>(p); };
        if constexpr (init)
            asInit = [](void* p) -> IInitializable* { return static_cast<C*>(p); };
        if constexpr (dispose)
            asDispose = [](void* p) -> IDisposable* { return static_cast<C*>(p); };
        _container.SetHook(_binding, asTick, asInit, asDispose);
    }
    return *this;
}

template <class C>
BindingBuilder<C>& BindingBuilder<C>::Eager()
{
    _container.SetEager(_binding, true);
    return *this;
}

template <class C>
BindingBuilder<C>& BindingBuilder<C>::Lazy()
{
    _container.SetEager(_binding, false);
    return *this;
}

template <class C>
template <class F>
BindingBuilder<C>& BindingBuilder<C>::From(F factory)
{
    static_assert(std::is_convertible_v<std::invoke_result_t<F&, Container&>, std::unique_ptr<C>>,
                  "the factory takes Container& and returns std::unique_ptr<C>");
    _container.SetFactory(_binding, [factory = std::move(factory)](Container& c) mutable -> void* {
        std::unique_ptr<C> object = factory(c);
        return object.release();
    });
    return *this;
}

template <class C>
template <class F>
BindingBuilder<C>& BindingBuilder<C>::WithInit(F init)
{
    static_assert(std::is_invocable_v<F&, C&, Container&>, "the init function takes (C&, Container&)");
    _container.SetInit(_binding,
                       [init = std::move(init)](void* p, Container& c) mutable { init(*static_cast<C*>(p), c); });
    return *this;
}

template <class C>
BindingBuilder<C>& BindingBuilder<C>::AsRootObject()
{
    _container.SetRootObject(_binding);
    return *this;
}

} // namespace quadlo::core
