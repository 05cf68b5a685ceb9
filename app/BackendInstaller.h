#pragma once

namespace quadlo::core {
class Container;
}

namespace quadlo::app {

struct Runtime;

// The application-wide services that talk to the server, in registration order. The REST and
// pub/sub clients, bound last with the server URLs of the settings, come with the server client.
class BackendInstaller {
public:
    static void Install(core::Container& container, const Runtime& runtime);
};

} // namespace quadlo::app
