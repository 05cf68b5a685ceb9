#pragma once

#include "engine/Node.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::engine {

class Time;

// A named node tree. The main loop drives it: Update runs the components' Start and
// Update hooks, FlushDestroyed removes the nodes destroyed during the frame.
// A scene must not be destroyed from inside its own Update; replace scenes at the end of
// a frame (MainLoop::AtEndOfFrame). Main thread only.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    Node& Root() { return *_root; }
    const Node& Root() const { return *_root; }

    // By path of names from the root ("Field/Column3"), or null.
    Node* Find(std::string_view path) const { return _root->Find(path); }
    // The first node with that name anywhere in the scene (depth first), or null.
    Node* FindByName(std::string_view name) const;
    // The first component of type T anywhere in the scene, active or not, or null.
    template <class T>
    T* FindComponent() const
    {
        return _root->GetComponentInChildren<T>();
    }

    // Starts the components that have not started yet, then updates them, for every node
    // active in the hierarchy and not destroyed. Nodes and components shown or added during
    // the call start at its end (before the next frame's input) and are updated from the next
    // call on.
    void Update(const Time& time);
    void DeliverFocus(bool focused);
    void DeliverPause(bool paused);
    // Removes the subtrees destroyed since the last flush, in the order Destroy was called;
    // their OnDestroy runs now.
    void FlushDestroyed();

private:
    friend class Node;
    void AddPending(Node& node);
    void ForgetPending(Node& node);
    // Components of the nodes that take part in this frame, in depth-first order.
    void CollectActive(Node& node, std::vector<Component*>& out) const;
    static bool TakesPart(const Component& component);
    // Starts those of `components` that take part and have not started; whether any did.
    static bool StartNew(const std::vector<Component*>& components);
    // Starts that show yet more components are followed this many times within one update.
    static constexpr int MaxStartRounds = 8;

    std::string _name;
    std::deque<Node*> _pending; // in Destroy order; declared before the root to outlive it
    bool _updating = false;
    bool _tearingDown = false;
    std::unique_ptr<Node> _root;
};

} // namespace quadlo::engine
