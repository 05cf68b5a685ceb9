#pragma once

#include "core/ISceneLoader.h"

namespace quadlo::core {

class Container;
class SceneHost;

// Loads scenes by the Scene enumerator's name; their containers are children of the
// application-wide container this loader lives in.
class SceneLoader final : public ISceneLoader {
public:
    SceneLoader(SceneHost& host, Container& appContainer) : _host(host), _appContainer(appContainer) {}

    void LoadScene(Scene scene) override;

private:
    SceneHost& _host;
    Container& _appContainer;
};

} // namespace quadlo::core
