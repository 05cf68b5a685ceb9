#include "app/Settings.h"
#include "core/Log.h"

int main()
{
    quadlo::app::Settings settings;
    quadlo::core::log::Info("quadlo: server " + settings.restUrl);
    return 0;
}
