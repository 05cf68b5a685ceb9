/*
 * Shows and dismisses a notice by switching its own node on and off.
 */
#include "ui/UIToast.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"
#include "ui/Models.h"

namespace quadlo::ui {

void UIToast::SetToast(const model::Notification& notification)
{
    if (Text)
        Text->SetText(notification.text);
    // Start may run after this call; the flag keeps it from hiding a toast that was already asked
    // for.
    if (!HasStarted())
        _shownBeforeStart = true;
    GetNode().SetActive(true);
}

void UIToast::Start()
{
    if (!_shownBeforeStart)
        GetNode().SetActive(false);
}

void UIToast::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging)
        return;
    GetNode().SetActive(false);
}

} // namespace quadlo::ui
