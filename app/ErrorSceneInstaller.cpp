#include "app/ErrorSceneInstaller.h"

#include "core/Container.h"
#include "core/Log.h"
#include "engine/MainLoop.h"
#include "engine/Scene.h"
#include "engine/render/Presentation.h"
#include "ui/UIAlert.h"

#include <string>

namespace quadlo::app {

void ErrorSceneInstaller::Install(core::Container& container, engine::Scene& scene)
{
    core::log::Warning("Error - please update");
    auto* alert = scene.FindComponent<ui::UIAlert>();
    if (!alert) {
        core::log::Warning(std::string("alert: ") + AlertTitle + ": " + AlertText);
        return;
    }
    // An SDL message box would hold the frame loop: the alert is drawn in the window instead.
    engine::MainLoop& loop = container.Resolve<engine::MainLoop>();
    alert->SetKeys(&container.Resolve<engine::render::Presentation>().Keys());
    alert->Show(AlertTitle, AlertText, {{AlertButton, [&loop] { loop.RequestStop(); }}});
}

} // namespace quadlo::app
