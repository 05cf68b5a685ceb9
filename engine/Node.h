#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quadlo::engine {

class Scene;

// An object of the scene graph: name, active flag, local transform, children and
// components. A node owns its children and components. Nodes leave a scene only through
// Destroy (or with the scene), so pointers to them stay valid for the rest of the frame.
// Main thread only.
class Node {
public:
    explicit Node(std::string name = {});
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Calls OnDestroy of its components, then destroys its children.
    ~Node();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Shown and updated only while it and all its ancestors are active.
    bool ActiveSelf() const { return _active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { _active = active; }

    // Render layer as a bit index the renderer's cameras select on.
    std::uint32_t Layer() const { return _layer; }
    void SetLayer(std::uint32_t layer) { _layer = layer; }

    // Local transform relative to the parent: translate * rotate * scale.
    const glm::vec3& LocalPosition() const { return _position; }
    void SetLocalPosition(const glm::vec3& position) { _position = position; }
    const glm::quat& LocalRotation() const { return _rotation; }
    void SetLocalRotation(const glm::quat& rotation) { _rotation = rotation; }
    const glm::vec3& LocalScale() const { return _scale; }
    void SetLocalScale(const glm::vec3& scale) { _scale = scale; }
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;

    // Hierarchy.
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    Node& AddChild(std::string name);
    // Takes a detached subtree (from Clone) as the last child.
    Node& AddChild(std::unique_ptr<Node> child);
    // Adds a copy of `templ` (any node, in a scene or not) as the last child.
    Node& AddClone(const Node& templ);
    // Moves this node under `parent`, keeping its local transform. Throws for a scene's root
    // or when `parent` is this node or one of its descendants.
    void SetParent(Node& parent);
    // The direct child with that name, or null.
    Node* FindChild(std::string_view name) const;
    // Descendant by a path of names separated by '/', relative to this node; or null.
    Node* Find(std::string_view path) const;
    // First node with that name in this subtree (depth first, this node included), or null.
    Node* FindInSubtree(std::string_view name);
    // The scene whose tree holds this node, or null for a detached subtree.
    Scene* GetScene() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *owned;
        AddComponent(std::move(owned));
        return added;
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // The first component of type T (or derived from it) on this node, or null.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& component : _components)
            if (auto* found = dynamic_cast<T*>(component.get()))
                return found;
        return nullptr;
    }
    // The first component of type T on this node or below it (depth first), or null.
    template <class T>
    T* GetComponentInChildren() const
    {
        if (T* found = GetComponent<T>())
            return found;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>())
                return found;
        return nullptr;
    }

    // A deep copy of this subtree with copies of all components; detached, not started.
    std::unique_ptr<Node> Clone() const;

    // Removes this subtree. In a scene the removal is deferred: the node stays valid (but is
    // no longer updated) until the scene's end-of-update flush, which runs before rendering.
    // A node of a detached subtree is removed at once; the root of a detached subtree and a
    // scene's root cannot be destroyed this way (their owner ends them).
    void Destroy();
    // True once Destroy was called on this node or one of its ancestors.
    bool IsDestroyed() const;

private:
    friend class Scene;

    std::string _name;
    bool _active = true;
    std::uint32_t _layer = 0;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    Node* _parent = nullptr;
    Scene* _scene = nullptr; // set on a scene's root only
    Scene* _pendingIn = nullptr; // the scene that will remove this node
    bool _destroyed = false;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<Node>> _children;
};

} // namespace quadlo::engine
