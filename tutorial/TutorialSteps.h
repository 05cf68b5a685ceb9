#pragma once

namespace quadlo::backend {
class Logging;
}
namespace quadlo::core {
class SignalBus;
}

namespace quadlo::tutorial {

class ITutorialSceneLoader;

namespace model {
struct Tutorial;
struct TutorialData;
} // namespace model

// Counts the steps of a tutorial scene: each end of a step logs it and either announces the
// next step or, after the scene's last, shows the next tutorial scene or, after the last scene,
// lets the application move on. Tutorial scene; main thread only.
class TutorialSteps {
public:
    static constexpr int LastScene = 5;

    TutorialSteps(model::Tutorial& tutorial, model::TutorialData& data, ITutorialSceneLoader& sceneLoader,
                  backend::Logging& logging, core::SignalBus& bus)
        : _tutorial(tutorial), _data(data), _sceneLoader(sceneLoader), _logging(logging), _bus(bus)
    {}

    // The scene starts at its step 0: logs "tut-init" and starts the match views (GameStart).
    void Init(int stepCount, int scene);
    // The running step ended (its animation froze).
    void Advance();
    // The step animation runs again.
    void StartedAnimation();

    int StepCount() const { return _stepCount; }

private:
    model::Tutorial& _tutorial;
    model::TutorialData& _data;
    ITutorialSceneLoader& _sceneLoader;
    backend::Logging& _logging;
    core::SignalBus& _bus;
    int _stepCount = 0;
};

} // namespace quadlo::tutorial
