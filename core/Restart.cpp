#include "core/Restart.h"

#include <stdexcept>
#include <utility>

namespace quadlo::core {
namespace {

Restart::Handler& Installed()
{
    static Restart::Handler handler;
    return handler;
}

} // namespace

void Restart::DoNow(std::string_view scene)
{
    // A copy: the handler may replace itself while the application restarts.
    Handler handler = Installed();
    if (!handler)
        throw std::logic_error("restart requested with no application running");
    handler(std::string(scene));
}

void Restart::SetHandler(Handler handler)
{
    Installed() = std::move(handler);
}

} // namespace quadlo::core
