/*
 * Binds NoRestriction and NoTutorialController, so code that asks for IRestriction or ITutorial
 * finds one in a scene without lessons.
 */
#include "app/StageInstaller.h"

#include "core/Container.h"
#include "match/NoRestriction.h"
#include "match/NoTutorialController.h"

namespace quadlo::app {

void StageInstaller::Install(core::Container& c, engine::Scene&)
{
    c.Bind<match::NoRestriction>().AsSelf().WithInterfaces<match::IRestriction>();
    c.Bind<match::NoTutorialController>().AsSelf().WithInterfaces<match::ITutorial>();
}

} // namespace quadlo::app
