#include "core/SceneLoader.h"

#include "core/SceneHost.h"

#include <string>

namespace quadlo::core {

void SceneLoader::LoadScene(Scene scene)
{
    std::string name(Name(scene));
    if (_host.ActiveName() == name)
        return;
    _host.Load(std::move(name), _appContainer);
}

} // namespace quadlo::core
