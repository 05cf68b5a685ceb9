#include "core/SceneLoader.h"

#include "core/SceneHost.h"

#include <string>

namespace quadlo::core {

void SceneLoader::LoadScene(Scene scene)
{
    std::string name(Name(scene));
    if (_host.ActiveName() == name)
        return;
    // Back to the scene shown while another is on its way: the later request wins, and the
    // shown scene must not be built again.
    if (_host.ShownName() == name) {
        _host.CancelPending();
        return;
    }
    _host.Load(std::move(name), _appContainer);
}

} // namespace quadlo::core
