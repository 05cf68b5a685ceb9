/*
 * Keeps the gold label in step with the resource controller: ShowGold writes it in Init and again
 * on each ModelChange of kind Resources. A click only fires ToggleGoldShop and leaves the opening
 * to whoever listens.
 */
#include "ui/UIMyGold.h"

#include "backend/ResourceController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace quadlo::ui {

void UIMyGold::Init(core::SignalBus& bus, backend::ResourceController& resources)
{
    _bus = &bus;
    _resources = &resources;
    _bus->Subscribe<core::ModelChange>(this, &UIMyGold::OnModelChange);
    ShowGold();
}

void UIMyGold::Start()
{
    _button = GetNode().GetComponent<engine::ui::Button>();
    // Without a button on this node the gold is only displayed, as no click listener is added.
    if (_button)
        _button->OnClick().AddListener([this] { OnClick(); });
}

void UIMyGold::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIMyGold::OnClick()
{
    if (_bus)
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ToggleGoldShop));
}

void UIMyGold::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::Resources)
        ShowGold();
}

void UIMyGold::ShowGold()
{
    if (Text && _resources)
        Text->SetText(_resources->GetGoldAsString());
}

} // namespace quadlo::ui
