#pragma once

namespace quadlo::backend {
class IPubSub;
}
namespace quadlo::engine {
class Node;
}

namespace quadlo::app {

// The banner that tells of a lost push channel, on a canvas of its own under `root` (the
// persistent scene's, so that it shows over every scene) for as long as this object lives.
// Application-wide; main thread only.
class ConnectionBanner {
public:
    ConnectionBanner(engine::Node& root, const backend::IPubSub& pubSub);
    ConnectionBanner(const ConnectionBanner&) = delete;
    ConnectionBanner& operator=(const ConnectionBanner&) = delete;
    ~ConnectionBanner();

private:
    engine::Node& _canvas;
};

} // namespace quadlo::app
