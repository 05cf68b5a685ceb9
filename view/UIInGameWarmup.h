#pragma once

#include "engine/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::anim {
class Clip;
}
namespace quadlo::engine::ui {
class Label;
}
namespace quadlo::match {
class TurnController;
namespace model {
struct GameTurn;
}
} // namespace quadlo::match

namespace quadlo::view {

// The countdown before the match starts: the whole seconds left, with a clip that runs once
// per second and ends as each second passes. Shown from the match's start record until its
// start time. Match scene; main thread only.
class UIInGameWarmup : public engine::ClonableComponent<UIInGameWarmup> {
public:
    void Init(core::SignalBus& bus, const match::model::GameTurn& turn, const match::TurnController& turns);

    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    // The number shown with `remaining` seconds left: 3.4 -> "4", 0.4 -> "1".
    static std::string CountdownText(double remaining);
    // Where in its second the countdown stands, 0 at the full second to 1 as it ends.
    static float ClipPosition(double remaining);

    std::vector<engine::ui::Label*> Texts;
    std::shared_ptr<engine::anim::Clip> Anim;
    engine::Node* AnimGO = nullptr;

private:
    void OnGameStart();

    core::SignalBus* _bus = nullptr;
    const match::model::GameTurn* _turn = nullptr;
    const match::TurnController* _turns = nullptr;
};

} // namespace quadlo::view
