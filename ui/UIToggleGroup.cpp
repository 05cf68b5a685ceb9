#include "ui/UIToggleGroup.h"

#include "engine/Node.h"
#include "ui/UIToggleEntry.h"

namespace quadlo::ui {

void UIToggleGroup::TurnAllOff()
{
    for (UIToggleEntry* entry : Entries)
        if (entry && !entry->IsOff())
            entry->Toggle();
}

void UIToggleGroup::OnPointerClick(engine::ui::PointerEvent& event)
{
    // The tab under the press: the pressed element may be a part of its look.
    UIToggleEntry* entry = nullptr;
    for (engine::Node* node = event.pressedElement; node && node != &GetNode() && !entry; node = node->Parent())
        entry = node->GetComponent<UIToggleEntry>();
    if (!entry && event.pressedElement == &GetNode())
        entry = GetNode().GetComponent<UIToggleEntry>();
    if (!entry || !entry->IsOff())
        return;
    TurnAllOff();
    entry->Toggle();
    _onToggle.Invoke(*entry);
}

} // namespace quadlo::ui
