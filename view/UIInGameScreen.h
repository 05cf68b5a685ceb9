#pragma once

#include "engine/Component.h"

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::match::model {
struct MatchMakingResult;
}
namespace quadlo::ui {
class UITextIntScaler;
}

namespace quadlo::view {

// The in-match overlay: shows the pot (both players' stakes) and goes away when the game-over
// animation begins. Match scene; main thread only.
class UIInGameScreen : public engine::ClonableComponent<UIInGameScreen> {
public:
    void Init(core::SignalBus& bus, const match::model::MatchMakingResult& result);
    void OnDestroy() override;

    // Twice the stake of `result` (its low 32 bits), as the pot labels show it.
    static int PotOf(const match::model::MatchMakingResult& result);
    static int FeeOf(const match::model::MatchMakingResult& result);

    ui::UITextIntScaler* Pot = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);

    core::SignalBus* _bus = nullptr;
};

} // namespace quadlo::view
