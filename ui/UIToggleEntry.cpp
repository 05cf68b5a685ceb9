/*
 * Flips each look from its own state, so the two stay opposite only if they start opposite.
 */
#include "ui/UIToggleEntry.h"

#include "engine/Node.h"

namespace quadlo::ui {

void UIToggleEntry::Toggle()
{
    if (On)
        On->SetActive(!On->ActiveSelf());
    if (Off)
        Off->SetActive(!Off->ActiveSelf());
}

bool UIToggleEntry::IsOff() const
{
    return Off && Off->ActiveSelf();
}

} // namespace quadlo::ui
