#pragma once

#include <memory>

namespace quadlo::engine {

class Node;
class Time;

// Behaviour attached to a node. The scene calls the hooks on the main thread:
// Start once before the first Update while the node is active in a scene, Update every
// frame while it stays active, OnFocus/OnPause when the platform reports a change, and
// OnDestroy once when the node is destroyed (also for components that never started).
class Component {
public:
    Component() = default;
    // A copy belongs to no node and has not started.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // The owning node; only valid once the component has been added to one.
    Node& GetNode() const { return *_node; }
    bool HasStarted() const { return _started; }

    // A copy for Node::Clone. References to other nodes are copied as they are; a component
    // that cannot be copied returns null, and cloning its node then throws.
    virtual std::unique_ptr<Component> Clone() const = 0;

    virtual void Start() {}
    virtual void Update(const Time& time) { (void)time; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;
    Node* _node = nullptr;
    bool _started = false;
};

// Gives a component its Clone through its copy constructor:
// `class Spin : public ClonableComponent<Spin> { ... };`
template <class Derived>
class ClonableComponent : public Component {
public:
    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace quadlo::engine
