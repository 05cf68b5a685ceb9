#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::core {
class Container;
}

namespace quadlo::engine {

class Scene;

// The scenes the application can load, by name: each is a build function that fills the
// node tree and an installer that binds the scene's services into its child container.
// The application registers its scenes at start-up; the scene loader builds and installs.
class SceneRegistry {
public:
    using BuildFunction = std::function<void(Scene&)>;
    using Installer = std::function<void(core::Container&, Scene&)>;

    // Either function may be empty (an empty scene, or one without services).
    // Throws std::invalid_argument for an empty or already registered name.
    void Register(std::string name, BuildFunction build, Installer installer);
    bool Has(std::string_view name) const;
    // Registered names in registration order.
    std::vector<std::string> Names() const;

    // A new scene with that name, filled by its build function.
    // Throws std::out_of_range naming the scene when it is not registered.
    std::unique_ptr<Scene> Build(std::string_view name) const;
    // Runs the scene's installer (if any) with its child container.
    void Install(std::string_view name, core::Container& container, Scene& scene) const;

private:
    struct Entry {
        std::string name;
        BuildFunction build;
        Installer installer;
    };
    const Entry& Get(std::string_view name) const;

    std::vector<Entry> _entries;
};

} // namespace quadlo::engine
