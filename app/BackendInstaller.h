#pragma once

namespace quadlo::core {
class Container;
}

namespace quadlo::app {

struct Runtime;

// The application-wide services that talk to the server, in registration order; the REST and
// pub/sub clients come last, with the server URLs of the settings.
class BackendInstaller {
public:
    static void Install(core::Container& container, const Runtime& runtime);
};

} // namespace quadlo::app
