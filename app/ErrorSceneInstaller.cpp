#include "app/ErrorSceneInstaller.h"

#include "core/Log.h"

#include <string>

namespace quadlo::app {

void ErrorSceneInstaller::Install(core::Container&, engine::Scene&)
{
    core::log::Warning("Error - please update");
    // The native alert box comes with the window; until then the alert goes to the log.
    core::log::Warning(std::string("alert: ") + AlertTitle + ": " + AlertText);
}

} // namespace quadlo::app
