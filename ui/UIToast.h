#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

namespace model {
struct Notification;
}

// A notice shown until the player taps it away; it starts hidden. Main thread only.
class UIToast : public engine::ClonableComponent<UIToast>, public engine::ui::IPointerClickHandler {
public:
    // Shows the toast with the notice's text.
    void SetToast(const model::Notification& notification);

    void Start() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    engine::ui::Label* Text = nullptr;

private:
    bool _shownBeforeStart = false;
};

} // namespace quadlo::ui
