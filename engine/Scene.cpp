/*
 * Runs the frame-by-frame life of a node tree: it starts and updates the components of active
 * nodes, passes on focus and pause, and removes destroyed nodes. Each pass first gathers component
 * pointers in a list and then calls the hooks, so a hook can add nodes without disturbing the
 * walk. Destroyed nodes wait in _pending until FlushDestroyed, which must not run within a pass,
 * since it would free components still in the list.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quadlo::engine {

Scene::Scene(std::string name) : _name(std::move(name)), _root(std::make_unique<Node>(_name))
{
    _root->_scene = this;
}

Scene::~Scene()
{
    if (_updating) {
        std::fprintf(stderr, "fatal: scene '%s' destroyed inside its own update\n", _name.c_str());
        std::abort();
    }
    // From here AddPending ignores nodes, so hooks that run while the tree goes down cannot queue
    // pointers to nodes about to be freed.
    _tearingDown = true;
    _root.reset();
}

Node* Scene::FindByName(std::string_view name) const
{
    return _root->FindInSubtree(name);
}

void Scene::CollectActive(Node& node, std::vector<Component*>& out) const
{
    // An inactive or destroyed node cuts off its whole subtree, whatever the state of its
    // children.
    if (!node._active || node._destroyed)
        return;
    for (const auto& component : node._components)
        out.push_back(component.get());
    for (const auto& child : node._children)
        CollectActive(*child, out);
}

void Scene::Update(const Time& time)
{
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_updating};
    _updating = true;

    std::vector<Component*> components;
    CollectActive(*_root, components);
    StartNew(components);
    // Checked again for each component, because an earlier Start or Update may have hidden or
    // destroyed its node.
    for (Component* component : components)
        if (component->_started && TakesPart(*component))
            component->Update(time);
    // What an update showed starts now, not in the next frame's update: that frame's input
    // comes first, and a button wired in Start would miss a tap made once it was drawn.
    for (int round = 0; round < MaxStartRounds; ++round) {
        // Collected afresh each round, as a Start can show further nodes. The loop ends once a
        // round starts nothing; what is left after the last round waits for the next Update.
        components.clear();
        CollectActive(*_root, components);
        if (!StartNew(components))
            break;
    }
}

bool Scene::TakesPart(const Component& component)
{
    return component._node->ActiveInHierarchy() && !component._node->IsDestroyed();
}

bool Scene::StartNew(const std::vector<Component*>& components)
{
    bool started = false;
    for (Component* component : components)
        if (!component->_started && TakesPart(*component)) {
            // Set before the call, so a Start that throws is not run again.
            component->_started = true;
            component->Start();
            started = true;
        }
    return started;
}

void Scene::DeliverFocus(bool focused)
{
    std::vector<Component*> components;
    CollectActive(*_root, components);
    for (Component* component : components)
        if (!component->_node->IsDestroyed())
            component->OnFocus(focused);
}

void Scene::DeliverPause(bool paused)
{
    std::vector<Component*> components;
    CollectActive(*_root, components);
    for (Component* component : components)
        if (!component->_node->IsDestroyed())
            component->OnPause(paused);
}

void Scene::AddPending(Node& node)
{
    if (_tearingDown)
        return;
    node._pendingIn = this;
    _pending.push_back(&node);
}

void Scene::ForgetPending(Node& node)
{
    std::erase(_pending, &node);
}

void Scene::FlushDestroyed()
{
    // Destructors run by the reset below may queue more nodes; they are removed in this same
    // flush.
    while (!_pending.empty()) {
        Node* node = _pending.front();
        _pending.pop_front();
        node->_pendingIn = nullptr;
        // Removing a destroyed ancestor takes this node with it.
        bool ancestorPending = false;
        for (Node* up = node->_parent; up; up = up->_parent)
            ancestorPending = ancestorPending || up->_destroyed;
        // If a child and then its parent were destroyed, the child comes up first and is skipped,
        // and the parent's entry removes both. A node without a parent stays where it is.
        if (ancestorPending || !node->_parent)
            continue;
        auto& siblings = node->_parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
        // Taken out of the list before it is destroyed, so code run by its destructors sees the
        // parent's children without it.
        std::unique_ptr<Node> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
    }
}

} // namespace quadlo::engine
