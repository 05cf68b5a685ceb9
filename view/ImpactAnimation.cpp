#include "view/ImpactAnimation.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"

namespace quadlo::view {

void ImpactAnimation::Init(core::SignalBus& bus)
{
    _bus = &bus;
    _bus->Subscribe<core::MoveAdded>(this, &ImpactAnimation::OnMoveAdded);
}

void ImpactAnimation::OnDestroy()
{
    if (_bus)
        _bus->Unsubscribe<core::MoveAdded>(this, &ImpactAnimation::OnMoveAdded);
}

void ImpactAnimation::OnMoveAdded()
{
    auto* player = GetNode().GetComponent<engine::anim::Animation>();
    if (!player || !player->HasClip(player->DefaultClip()))
        return;
    // Each landing shakes anew, also one that comes while the last shake still plays.
    player->Rewind(player->DefaultClip());
    player->Play();
}

} // namespace quadlo::view
