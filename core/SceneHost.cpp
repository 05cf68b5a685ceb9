/*
 * Swaps the shown scene together with its container, either at once or through one callback queued
 * for the end of the frame. Requests overwrite a single pending slot that the callback takes when
 * it runs, so cancelling or blocking only has to empty the slot.
 */
#include "core/SceneHost.h"

#include "core/Container.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"

#include <utility>

namespace quadlo::core {

SceneHost::SceneHost(engine::MainLoop& loop, const engine::SceneRegistry& registry) : _loop(loop), _registry(registry)
{}

SceneHost::~SceneHost()
{
    Unload();
}

void SceneHost::Load(std::string name, Container& parent)
{
    if (_blocked)
        return;
    _pending = Pending{std::move(name), &parent};
    if (_scheduled)
        return;
    // Stays set after a cancel, so a later Load in the same frame fills the slot again and reuses
    // the queued callback.
    _scheduled = true;
    _loop.AtEndOfFrame([this] {
        _scheduled = false;
        // Moves the request into a local first: LoadNow clears `_pending`, which would destroy the
        // name it was passed by reference.
        if (auto pending = std::exchange(_pending, std::nullopt))
            LoadNow(pending->name, *pending->parent);
    });
}

void SceneHost::LoadNow(const std::string& name, Container& parent)
{
    _blocked = false;
    _pending.reset();
    auto scene = _registry.Build(name);
    Unload();
    _scene = std::move(scene);
    _loop.SetScene(_scene.get());
    try {
        _container = std::make_unique<Container>(parent);
        _registry.Install(name, *_container, *_scene);
        _container->Start();
    } catch (...) {
        Unload();
        throw;
    }
}

void SceneHost::Block()
{
    _blocked = true;
    _pending.reset();
}

void SceneHost::Unload()
{
    // Services first, while the nodes they may hold still exist; the bus stays until the
    // container object goes, for components that detach in their OnDestroy.
    if (_container)
        _container->Dispose();
    if (_scene) {
        // The loop was given a raw pointer, so it is cleared before the scene is destroyed.
        _loop.SetScene(nullptr);
        _scene.reset();
    }
    _container.reset();
}

std::string SceneHost::ActiveName() const
{
    if (_pending)
        return _pending->name;
    return ShownName();
}

std::string SceneHost::ShownName() const
{
    return _scene ? _scene->Name() : std::string();
}

} // namespace quadlo::core
