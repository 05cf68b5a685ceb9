#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"
#include "match/Models.h"

namespace quadlo::backend::model {
struct IProfile;
}
namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
}
namespace quadlo::ui {
class UIFlag;
}

namespace quadlo::view {

// A player's badge in the match: nickname and flag of the device's player (Local) or of the
// opponent (Other). Tapping the opponent's badge opens the opponent's profile.
// Match scene; main thread only.
class UIInGamePlayer : public engine::ClonableComponent<UIInGamePlayer>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, const backend::model::IProfile& own, const backend::model::IProfile& other);

    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    match::model::PlayerSide PlayerType = match::model::PlayerSide::Local;
    engine::ui::Label* Name = nullptr;
    ui::UIFlag* Flag = nullptr;

private:
    void OnModelChange(const core::ModelChange& change);
    void Refresh();

    core::SignalBus* _bus = nullptr;
    const backend::model::IProfile* _own = nullptr;
    const backend::model::IProfile* _other = nullptr;
};

} // namespace quadlo::view
