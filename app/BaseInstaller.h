#pragma once

namespace quadlo::core {
class Container;
}

namespace quadlo::app {

struct Runtime;

// The application-wide services that do not talk to the server, in registration order.
class BaseInstaller {
public:
    static void Install(core::Container& container, const Runtime& runtime);
};

} // namespace quadlo::app
