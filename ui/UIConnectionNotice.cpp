/*
 * Reads the push channel's state at each update instead of subscribing to it, and touches the
 * banner only when its visibility must change.
 */
#include "ui/UIConnectionNotice.h"

#include "backend/IPubSub.h"
#include "engine/Node.h"

namespace quadlo::ui {

void UIConnectionNotice::Init(const backend::IPubSub& pubSub)
{
    _pubSub = &pubSub;
    if (Banner)
        Banner->SetActive(false);
}

void UIConnectionNotice::Update(const engine::Time&)
{
    if (!_pubSub || !Banner)
        return;
    const bool open = _pubSub->State() == backend::PubSubState::Opened;
    // Once set it stays set, so any later state but Opened counts as lost.
    _wasOpen = _wasOpen || open;
    const bool lost = _wasOpen && !open;
    if (Banner->ActiveSelf() != lost)
        Banner->SetActive(lost);
}

} // namespace quadlo::ui
