/*
 * Listens to the Button on its own node from Start to OnDestroy and raises ShowChatMenu on a
 * click; clicks before Init do nothing.
 */
#include "ui/UIChatOpenButton.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"

namespace quadlo::ui {

void UIChatOpenButton::Start()
{
    _button = GetNode().GetComponent<engine::ui::Button>();
    if (_button)
        _listener = _button->OnClick().AddListener([this] { OnClick(); });
}

void UIChatOpenButton::OnDestroy()
{
    if (_button)
        _button->OnClick().RemoveListener(_listener);
    _button = nullptr;
}

void UIChatOpenButton::OnClick()
{
    if (_bus)
        _bus->Fire(core::UIControlEvent(core::UIControlEvent::Kind::ShowChatMenu));
}

} // namespace quadlo::ui
