/*
 * Implements the scene graph's tree: parents own children through unique_ptr, while children point
 * back with a raw _parent that must change whenever a node moves between lists. World transforms,
 * activity, scene and destroyed state are worked out by walking up those pointers on each call,
 * with nothing cached. Destroy either queues a node with its scene or, in a detached tree, deletes
 * it on the spot.
 */
#include "engine/Node.h"

#include "engine/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <stdexcept>

namespace quadlo::engine {

Node::Node(std::string name) : _name(std::move(name))
{}

Node::~Node()
{
    // The scene still has this node queued and would otherwise keep a dangling pointer.
    if (_pendingIn)
        _pendingIn->ForgetPending(*this);
    for (const auto& component : _components)
        component->OnDestroy();
    // Children go before our components, so their OnDestroy may still reach ours.
    while (!_children.empty())
        _children.pop_back();
}

bool Node::ActiveInHierarchy() const
{
    for (const Node* node = this; node; node = node->_parent)
        if (!node->_active)
            return false;
    return true;
}

glm::mat4 Node::LocalMatrix() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _position);
    m *= glm::mat4_cast(_rotation);
    return glm::scale(m, _scale);
}

glm::mat4 Node::WorldMatrix() const
{
    glm::mat4 m = LocalMatrix();
    // Each ancestor goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* node = _parent; node; node = node->_parent)
        m = node->LocalMatrix() * m;
    return m;
}

glm::vec3 Node::WorldPosition() const
{
    return glm::vec3(WorldMatrix()[3]);
}

glm::quat Node::WorldRotation() const
{
    // Composed from the rotations alone, so scale anywhere in the chain does not affect the
    // result.
    glm::quat q = _rotation;
    for (const Node* node = _parent; node; node = node->_parent)
        q = node->_rotation * q;
    return q;
}

Node& Node::AddChild(std::string name)
{
    return AddChild(std::make_unique<Node>(std::move(name)));
}

Node& Node::AddChild(std::unique_ptr<Node> child)
{
    if (!child)
        throw std::invalid_argument("Node::AddChild: null child");
    if (child->_parent || child->_scene)
        throw std::logic_error("Node::AddChild: '" + child->_name + "' already has a place");
    child->_parent = this;
    _children.push_back(std::move(child));
    return *_children.back();
}

Node& Node::AddClone(const Node& templ)
{
    return AddChild(templ.Clone());
}

void Node::SetParent(Node& parent)
{
    if (!_parent)
        throw std::logic_error("Node::SetParent: '" + _name + "' is the root of its tree");
    // The walk starts at parent itself, so it catches both this node and its descendants; such a
    // move would cut the subtree off as a cycle that owns itself.
    for (const Node* node = &parent; node; node = node->_parent)
        if (node == this)
            throw std::invalid_argument("Node::SetParent: '" + parent._name + "' lies inside '" + _name + "'");
    if (&parent == _parent)
        return;
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Taking ownership before the erase keeps the node alive while it is in no list.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = &parent;
    parent._children.push_back(std::move(self));
}

Node* Node::FindChild(std::string_view name) const
{
    for (const auto& child : _children)
        if (child->_name == name)
            return child.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const
{
    const Node* node = this;
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        node = node->FindChild(path.substr(0, slash));
        // For "a/b" the first pass finds a and leaves "b", the second finds b and leaves nothing.
        // A missing name makes node null and ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path leaves node at this and gives null.
    return node == this ? nullptr : const_cast<Node*>(node);
}

Node* Node::FindInSubtree(std::string_view name)
{
    if (_name == name)
        return this;
    for (const auto& child : _children)
        if (Node* found = child->FindInSubtree(name))
            return found;
    return nullptr;
}

Scene* Node::GetScene() const
{
    const Node* node = this;
    while (node->_parent)
        node = node->_parent;
    return node->_scene;
}

Component& Node::AddComponent(std::unique_ptr<Component> component)
{
    if (!component)
        throw std::invalid_argument("Node::AddComponent: null component");
    if (component->_node)
        throw std::logic_error("Node::AddComponent: the component already belongs to a node");
    component->_node = this;
    _components.push_back(std::move(component));
    return *_components.back();
}

std::unique_ptr<Node> Node::Clone() const
{
    auto copy = std::make_unique<Node>(_name);
    // Destroyed and pending state are not copied, so the clone of a node awaiting removal starts
    // out undestroyed.
    copy->_active = _active;
    copy->_layer = _layer;
    copy->_position = _position;
    copy->_rotation = _rotation;
    copy->_scale = _scale;
    for (const auto& component : _components) {
        auto componentCopy = component->Clone();
        if (!componentCopy)
            throw std::logic_error("Node::Clone: a component of '" + _name + "' cannot be copied");
        copy->AddComponent(std::move(componentCopy));
    }
    for (const auto& child : _children)
        copy->AddChild(child->Clone());
    return copy;
}

void Node::Destroy()
{
    // A repeated call does nothing, so the node is queued once.
    if (_destroyed)
        return;
    if (!_parent)
        throw std::logic_error("Node::Destroy: '" + _name + "' is the root of its tree; its owner ends it");
    if (Scene* scene = GetScene()) {
        _destroyed = true;
        scene->AddPending(*this);
        return;
    }
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // The node leaves the list before it dies, so OnDestroy hooks don't find it among its former
    // siblings.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    self.reset();
}

bool Node::IsDestroyed() const
{
    // Destroy flags just the top node of a subtree, so descendants learn of it by looking upwards.
    for (const Node* node = this; node; node = node->_parent)
        if (node->_destroyed)
            return true;
    return false;
}

} // namespace quadlo::engine
