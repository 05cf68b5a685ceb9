#pragma once

// Hooks the container finds through the interfaces a binding declares (see Container.h).
namespace quadlo::core {

// Called once per frame on the main thread, in registration order, while the container lives.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick(double deltaSeconds) = 0;
};

// Called once when the container starts, after every eager service exists.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// Called once when the container is discarded, before any of its services is destroyed.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace quadlo::core
