#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quadlo::core {

// The full restart: the application-wide container goes (every application-wide service,
// model, subscription and the state machine) and the named scene is loaded directly into a
// newly built one. The running application installs what a restart does; one per process.
class Restart {
public:
    using Handler = std::function<void(const std::string& scene)>;

    // Callable from any service of the running application; throws std::logic_error when no
    // application has installed a handler.
    static void DoNow(std::string_view scene);

    // An empty handler uninstalls.
    static void SetHandler(Handler handler);
};

} // namespace quadlo::core
