#pragma once

namespace quadlo::core {
class Container;
}
namespace quadlo::engine {
class Scene;
}

namespace quadlo::app::scenes {

// The four guided scenes "Tutorial2" to "Tutorial5": each a match scene on its tutorial field
// with cubes placed in advance, an overlay with the step texts, the continue button and the hint
// arrows, and one step animation whose events end the steps; the last scene asks for a nickname.
class TutorialScenes {
public:
    // The authored length of one step: its texts appear, then its end event freezes the clip
    // `StepHoldSeconds` in; the rest plays out once the player goes on.
    static constexpr float StepSeconds = 1.6f;
    static constexpr float StepHoldSeconds = 1.2f;

    static void Build2(engine::Scene& scene);
    static void Build3(engine::Scene& scene);
    static void Build4(engine::Scene& scene);
    static void Build5(engine::Scene& scene);
    // The scene's marker, its field's catalogue, the match services with the tutorial's guide
    // in place of free play, and the views.
    static void Install(core::Container& container, engine::Scene& scene);
};

} // namespace quadlo::app::scenes
