/*
 * Keeps the named scenes in a list in registration order and turns a name into a filled scene or a
 * bound container. Build and Install both look the name up through Get, so an unknown name throws
 * before anything is created or bound.
 */
#include "engine/SceneRegistry.h"

#include "engine/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace quadlo::engine {

void SceneRegistry::Register(std::string name, BuildFunction build, Installer installer)
{
    if (name.empty())
        throw std::invalid_argument("SceneRegistry: a scene needs a name");
    if (Has(name))
        throw std::invalid_argument("SceneRegistry: scene '" + name + "' is already registered");
    _entries.push_back({std::move(name), std::move(build), std::move(installer)});
}

bool SceneRegistry::Has(std::string_view name) const
{
    return std::any_of(_entries.begin(), _entries.end(), [name](const Entry& e) { return e.name == name; });
}

std::vector<std::string> SceneRegistry::Names() const
{
    std::vector<std::string> names;
    for (const Entry& entry : _entries)
        names.push_back(entry.name);
    return names;
}

// The reference points into _entries, so it holds only until the next Register, which may move the
// entries.
const SceneRegistry::Entry& SceneRegistry::Get(std::string_view name) const
{
    for (const Entry& entry : _entries)
        if (entry.name == name)
            return entry;
    throw std::out_of_range("SceneRegistry: no scene named '" + std::string(name) + "'");
}

std::unique_ptr<Scene> SceneRegistry::Build(std::string_view name) const
{
    const Entry& entry = Get(name);
    auto scene = std::make_unique<Scene>(entry.name);
    // Calling an empty std::function would throw std::bad_function_call, so a scene registered
    // without a build function keeps just its root.
    if (entry.build)
        entry.build(*scene);
    return scene;
}

void SceneRegistry::Install(std::string_view name, core::Container& container, Scene& scene) const
{
    const Entry& entry = Get(name);
    if (entry.installer)
        entry.installer(container, scene);
}

} // namespace quadlo::engine
