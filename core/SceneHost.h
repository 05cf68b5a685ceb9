#pragma once

#include <memory>
#include <optional>
#include <string>

namespace quadlo::engine {
class MainLoop;
class Scene;
class SceneRegistry;
} // namespace quadlo::engine

namespace quadlo::core {

class Container;

// Shows one scene at a time with its scene container, a child of the application-wide
// container. Outlives the application-wide containers of the run, so it must be emptied with
// Unload before the parent container it was given goes.
// Main thread only.
class SceneHost {
public:
    SceneHost(engine::MainLoop& loop, const engine::SceneRegistry& registry);
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;
    ~SceneHost();

    // At the end of the frame, replaces the current scene with a fresh `name`. Requests of one
    // frame collapse to the last. Ignored while blocked.
    void Load(std::string name, Container& parent);
    // Now: the old scene container is discarded (its services and subscriptions end), then
    // the old scene; the new scene is built, shown and its container installed and started.
    // An unknown name or a failing installer throws and leaves no scene.
    void LoadNow(const std::string& name, Container& parent);
    // Drops a load requested for the end of this frame; the shown scene stays.
    void CancelPending() { _pending.reset(); }
    // Drops requested loads and refuses further ones until the next LoadNow: the application
    // that asked for them is going away.
    void Block();
    // Discards the scene container and the scene now.
    void Unload();

    // The scene shown, or the one that will be shown at the end of this frame; empty for none.
    std::string ActiveName() const;
    // The scene shown now; empty for none.
    std::string ShownName() const;
    engine::Scene* CurrentScene() const { return _scene.get(); }
    Container* SceneContainer() const { return _container.get(); }

private:
    struct Pending {
        std::string name;
        Container* parent;
    };

    engine::MainLoop& _loop;
    const engine::SceneRegistry& _registry;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<Container> _container;
    std::optional<Pending> _pending;
    bool _scheduled = false;
    bool _blocked = false;
};

} // namespace quadlo::core
