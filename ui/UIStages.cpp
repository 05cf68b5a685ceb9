/*
 * Carries the card index between the local store and the carousel, and turns taps into stage
 * signals. OnShown and OnHidden work as a pair through _shown, so the index is written back only
 * after a showing and once for each.
 */
#include "ui/UIStages.h"

#include "core/LocalStoreController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/UISnapHorizontal.h"
#include "ui/UIStageInfo.h"
#include "view/ISoundEffects.h"

namespace quadlo::ui {

void UIStages::Init(core::SignalBus& bus, view::ISoundEffects& sounds, core::LocalStoreController& store)
{
    _bus = &bus;
    _sounds = &sounds;
    _store = &store;
}

void UIStages::OnShown()
{
    _shown = true;
    if (SnapHorizontal && _store)
        SnapHorizontal->SetIndex(_store->LastStageIndex()); // SetIndex clamps a stale index
}

void UIStages::OnHidden()
{
    if (!_shown)
        return;
    // Cleared before storing, so OnDestroy after a normal close does not store again.
    _shown = false;
    if (SnapHorizontal && _store)
        _store->SetLastStageIndex(SnapHorizontal->Index());
}

void UIStages::OnDestroy()
{
    // A scene that ends with the carousel open (a stage was chosen) keeps its card too.
    OnHidden();
}

void UIStages::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging || !_bus)
        return;
    // Looks through all elements under the pointer, so the card need not be the topmost one.
    for (engine::Node* node : event.underPointer) {
        if (auto* info = node->GetComponent<UIStageInfo>()) {
            if (_sounds)
                _sounds->PlayButtonClick();
            _bus->Fire(core::UIStageClick{info->StageId});
        }
    }
}

} // namespace quadlo::ui
