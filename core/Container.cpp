/*
 * Records bindings, creates their objects on demand and tears them down in reverse. Installation
 * fills _bindings and _keys until Start() closes it; ResolveType() then finds a key here or in an
 * ancestor and Instantiate() runs the factory, whose own Resolve calls recurse into the same path.
 * Each finished object is appended to _created, so dependencies stand before their users, and
 * Dispose() walks that list backwards.
 */
#include "core/Container.h"

#include "core/TypeName.h"

#include <stdexcept>
#include <utility>

namespace quadlo::core {
namespace detail {

// One registered class or scene instance, with its options and its single object. The void
// pointers hold the address as the concrete class; the hook functions convert it to the interface,
// whose address can differ under multiple inheritance.
struct Binding {
    enum class State { Idle, Creating, Ready };

    explicit Binding(std::type_index type) : type(type), name(TypeName(type)) {}

    std::type_index type;
    std::string name;
    void (*deleter)(void*) = nullptr; // null for scene instances, which are not owned
    std::function<void*(Container&)> factory;
    std::function<void(void*, Container&)> init;
    ITickable* (*asTick)(void*) = nullptr;
    IInitializable* (*asInit)(void*) = nullptr;
    IDisposable* (*asDispose)(void*) = nullptr;
    bool eager = false;
    bool rootObject = false;
    bool instance = false;
    bool hasKey = false;
    // Creating lasts only while the factory runs and is how a circular dependency is noticed.
    State state = State::Idle;
    void* object = nullptr;
    std::function<void()> detachRoot;

    bool HasHook() const { return asTick || asInit || asDispose; }
};

} // namespace detail

using detail::Binding;

Container::Container() : _bus(std::make_unique<SignalBus>())
{
    // Bound as an instance, so the binding has no deleter and _bus stays the only owner.
    BindInstance(*_bus).AsSelf();
}

Container::Container(Container& parent) : _parent(&parent)
{
    // A discarded parent has already disposed its children and would never reach a new one.
    if (parent._disposed)
        throw std::logic_error("cannot create a child of a discarded container");
    _bus = std::make_unique<SignalBus>(*parent._bus);
    parent._children.push_back(this);
    BindInstance(*_bus).AsSelf();
}

Container::~Container()
{
    Dispose();
}

Binding& Container::AddBinding(std::type_index type, void (*deleter)(void*))
{
    auto binding = std::make_unique<Binding>(type);
    RequireInstalling(*binding);
    binding->deleter = deleter;
    // Bindings are held by pointer, so references kept by builders, keys and _created stay valid
    // when the vector grows.
    _bindings.push_back(std::move(binding));
    return *_bindings.back();
}

void Container::RequireInstalling(const Binding& b) const
{
    if (_disposed)
        throw std::logic_error("cannot bind " + b.name + ": the container is discarded");
    if (_started)
        throw std::logic_error("cannot bind " + b.name + ": the container has started");
}

// The first binding to declare a key holds it. A second may share it only if both declare it as an
// interface, which raises count to 2 and makes resolving it throw; a clash involving AsSelf throws
// at once.
void Container::AddKey(Binding& b, std::type_index key, Caster cast, bool self)
{
    RequireInstalling(b);
    auto [it, added] = _keys.emplace(key, Key{&b, cast, self, 1});
    if (!added) {
        if (it->second.binding == &b)
            return;
        if (self || it->second.self)
            throw std::logic_error("cannot bind " + b.name + " as " + TypeName(key) + ": " + it->second.binding->name +
                                   " is already bound as it");
        ++it->second.count;
    }
    b.hasKey = true;
}

void Container::SetFactory(Binding& b, std::function<void*(Container&)> factory)
{
    RequireInstalling(b);
    if (b.instance)
        throw std::logic_error("cannot give " + b.name + " a factory: it is a scene instance");
    // Replaces the default-constructing factory that Bind() may have set.
    b.factory = std::move(factory);
}

void Container::SetInstance(Binding& b, void* object)
{
    b.instance = true;
    b.object = object;
    // Ready from the start, so the instance can be resolved before Start() and never goes through
    // Instantiate()'s creation steps.
    b.state = Binding::State::Ready;
}

void Container::SetInit(Binding& b, std::function<void(void*, Container&)> init)
{
    RequireInstalling(b);
    b.init = std::move(init);
}

void Container::SetEager(Binding& b, bool eager)
{
    RequireInstalling(b);
    b.eager = eager;
}

void Container::SetRootObject(Binding& b)
{
    RequireInstalling(b);
    b.rootObject = true;
}

void Container::SetHook(Binding& b, ITickable* (*tick)(void*), IInitializable* (*init)(void*),
                        IDisposable* (*dispose)(void*))
{
    RequireInstalling(b);
    // A null argument leaves the earlier hook in place, so several WithInterfaces calls add up.
    if (tick)
        b.asTick = tick;
    if (init)
        b.asInit = init;
    if (dispose)
        b.asDispose = dispose;
}

// The nearest container with the key wins, and an ambiguous key there throws without trying the
// parent. A discarded container on the way throws even when the type is optional.
void* Container::ResolveType(std::type_index type, bool required)
{
    for (Container* c = this; c; c = c->_parent) {
        if (c->_disposed)
            throw std::logic_error("cannot resolve " + TypeName(type) + ": the container is discarded");
        auto it = c->_keys.find(type);
        if (it != c->_keys.end()) {
            const Key& key = it->second;
            if (key.count > 1)
                throw std::logic_error("cannot resolve " + TypeName(type) + ": " + std::to_string(key.count) +
                                       " bindings declare it");
            // The owner c creates the object, not the container that was asked, so its factory
            // sees only the owner's bindings and those above it.
            return key.cast(c->Instantiate(*key.binding));
        }
    }
    if (required)
        throw std::logic_error("no binding for " + TypeName(type));
    return nullptr;
}

void* Container::Instantiate(Binding& b)
{
    if (b.state == Binding::State::Ready)
        return b.object;
    if (b.state == Binding::State::Creating)
        throw std::logic_error("circular dependency: " + b.name + " is needed to create itself");
    if (!b.factory)
        throw std::logic_error("cannot create " + b.name + ": its binding has no factory");

    // If A's factory resolves B and B's resolves A, the second request for A finds this state and
    // throws. A failed factory puts it back to Idle, so a later request can try again.
    b.state = Binding::State::Creating;
    void* object = nullptr;
    try {
        object = b.factory(*this);
    } catch (...) {
        b.state = Binding::State::Idle;
        throw;
    }
    if (!object) {
        b.state = Binding::State::Idle;
        throw std::logic_error("cannot create " + b.name + ": its factory returned nothing");
    }
    b.object = object;
    // Ready is set before init runs, so services created during init can resolve this object
    // without being taken for a cycle.
    b.state = Binding::State::Ready;
    _created.push_back(&b);

    if (b.init)
        b.init(object, *this);
    if (b.rootObject)
        if (const RootObjectHook* hook = FindRootObjectHook())
            b.detachRoot = (*hook)(RootObject{b.name, b.type, object});
    return object;
}

const RootObjectHook* Container::FindRootObjectHook() const
{
    for (const Container* c = this; c; c = c->_parent)
        if (c->_rootObjectHook)
            return &c->_rootObjectHook;
    return nullptr;
}

void Container::Start()
{
    if (_disposed)
        throw std::logic_error("cannot start a discarded container");
    if (_started)
        throw std::logic_error("the container has already started");
    // Checked before _started is set, so a failure here still leaves the container open for
    // binding.
    for (const auto& b : _bindings)
        if (!b->hasKey)
            throw std::logic_error("the binding of " + b->name + " is requestable under no type");
    // Set before anything is created: a factory that tried to add a binding would otherwise change
    // _bindings during the loop below.
    _started = true;

    for (const auto& b : _bindings) {
        if (b->instance) {
            // Scene instances exist already: they join the life cycle here, in registration order.
            if (b->init)
                b->init(b->object, *this);
            _created.push_back(b.get());
        } else if (b->eager || b->HasHook()) {
            Instantiate(*b);
        }
    }
    // Every binding with a hook has its object by now. Initialize() runs in a last pass, so it can
    // count on all eager and hooked services existing.
    for (const auto& b : _bindings)
        if (b->asTick)
            _ticks.push_back(b->asTick(b->object));
    for (const auto& b : _bindings)
        if (b->asInit)
            b->asInit(b->object)->Initialize();
}

void Container::Tick(double deltaSeconds)
{
    // By index: a tick may discard this container, which empties the list.
    for (std::size_t i = 0; i < _ticks.size(); ++i)
        _ticks[i]->Tick(deltaSeconds);
}

void Container::Dispose()
{
    if (_disposed)
        return;
    // Set first, so a nested call returns at once and resolving through this container, also from
    // a child being discarded, throws.
    _disposed = true;
    _ticks.clear();

    while (!_children.empty())
        _children.back()->Dispose(); // removes itself from _children

    // Separate passes: while the Dispose hooks and detach functions run, no service of this
    // container has been deleted yet.
    for (auto it = _created.rbegin(); it != _created.rend(); ++it)
        if ((*it)->asDispose)
            (*it)->asDispose((*it)->object)->Dispose();
    for (auto it = _created.rbegin(); it != _created.rend(); ++it)
        if ((*it)->detachRoot)
            std::exchange((*it)->detachRoot, nullptr)();

    // Subscriptions end before destruction so that no signal reaches a half-destroyed service;
    // the bus object lives as long as this container for teardown code that still unsubscribes.
    _bus->Close();
    while (!_created.empty()) {
        // Taken off the list before deletion. Scene instances have no deleter and are left alone.
        Binding* b = _created.back();
        _created.pop_back();
        if (b->deleter)
            b->deleter(std::exchange(b->object, nullptr));
    }
    // Keys point into the bindings, so they go first.
    _keys.clear();
    _bindings.clear();

    if (_parent) {
        // This ends the parent's loop over its children, and clearing _parent keeps a child that
        // outlives its parent from touching it later.
        std::erase(_parent->_children, this);
        _parent = nullptr;
    }
}

} // namespace quadlo::core
