#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

#include <vector>

namespace quadlo::ui {

class UIToggleEntry;

// Tabs of which one is selected: a click on an unselected tab selects it, turns the others
// off and raises OnToggle with it. Main thread only.
class UIToggleGroup : public engine::ClonableComponent<UIToggleGroup>, public engine::ui::IPointerClickHandler {
public:
    // Toggles every entry that is not off.
    void TurnAllOff();
    engine::ui::Event<UIToggleEntry&>& OnToggle() { return _onToggle; }

    void OnPointerClick(engine::ui::PointerEvent& event) override;

    std::vector<UIToggleEntry*> Entries; // configured

private:
    engine::ui::Event<UIToggleEntry&> _onToggle;
};

} // namespace quadlo::ui
