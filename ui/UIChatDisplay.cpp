/*
 * Turns chat events into bubbles made by the factory, under bubbleParent or, without one, under
 * this node. Init subscribes and OnDestroy unsubscribes, so the bus must live until then.
 */
#include "ui/UIChatDisplay.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/UIChatMessage.h"
#include "view/IObjectFactory.h"

namespace quadlo::ui {

void UIChatDisplay::Init(core::SignalBus& bus, view::IObjectFactory* factory)
{
    _bus = &bus;
    _factory = factory;
    _bus->Subscribe<core::UIChatEvent>(this, &UIChatDisplay::OnChat);
    _bus->Subscribe<core::UIControlEvent>(this, &UIChatDisplay::OnControlEvent);
}

void UIChatDisplay::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIChatDisplay::OnChat(const core::UIChatEvent& event)
{
    if (!_factory)
        return;
    engine::Node& bubble =
        _factory->Create(event.remote ? bubbleRemote : bubbleLocal, bubbleParent ? *bubbleParent : GetNode());
    // SetType only stores the number; the bubble draws it in its own Start.
    if (auto* message = bubble.GetComponent<UIChatMessage>())
        message->SetType(event.msgType);
}

void UIChatDisplay::OnControlEvent(const core::UIControlEvent& event)
{
    // The move is relative: y 0 becomes -90, and bubbles under this node move with it.
    if (event.kind == core::UIControlEvent::Kind::ShowGameOverAnimation)
        GetNode().SetLocalPosition(GetNode().LocalPosition() + glm::vec3(0.0f, -GameOverDrop, 0.0f));
}

} // namespace quadlo::ui
