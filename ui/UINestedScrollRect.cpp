/*
 * Forwards drag events to the parent scroll area, with _validDrag deciding whether the moves are
 * still passed on.
 */
#include "ui/UINestedScrollRect.h"

#include "engine/ui/ScrollArea.h"

#include <cmath>

namespace quadlo::ui {

void UINestedScrollRect::OnInitializePotentialDrag(engine::ui::PointerEvent& event)
{
    if (parent)
        parent->OnInitializePotentialDrag(event);
}

void UINestedScrollRect::OnBeginDrag(engine::ui::PointerEvent& event)
{
    if (parent)
        parent->OnBeginDrag(event);
    _validDrag = true;
}

void UINestedScrollRect::OnDrag(engine::ui::PointerEvent& event)
{
    if (!_validDrag)
        return;
    // Ties go to the parent: a delta of (4, -4) is forwarded, while (3, -5) ends the forwarding
    // until the next OnBeginDrag.
    if (std::abs(event.delta.x) >= std::abs(event.delta.y)) {
        if (parent)
            parent->OnDrag(event);
    } else {
        _validDrag = false;
    }
}

void UINestedScrollRect::OnEndDrag(engine::ui::PointerEvent& event)
{
    if (parent)
        parent->OnEndDrag(event);
}

} // namespace quadlo::ui
