#include "app/BackendInstaller.h"

#include "app/Runtime.h"
#include "backend/Profile.h"
#include "core/Container.h"
#include "core/Signals.h"
#include "engine/MainLoop.h"
#include "match/MatchMaking.h"

#include <memory>

namespace quadlo::app {

void BackendInstaller::Install(core::Container& c, const Runtime&)
{
    core::DeclareApiEvent(c.Resolve<core::SignalBus>());
    c.Bind<backend::Profile>().AsSelf().Eager();
    c.Bind<match::MatchMaking>().AsSelf().From(
        [](core::Container& c) { return std::make_unique<match::MatchMaking>(c.Resolve<engine::MainLoop>().GetTime()); });
}

} // namespace quadlo::app
