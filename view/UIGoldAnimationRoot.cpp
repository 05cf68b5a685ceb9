#include "view/UIGoldAnimationRoot.h"

#include "engine/Node.h"
#include "engine/Time.h"

namespace quadlo::view {

void UIGoldAnimationRoot::Activate()
{
    _told = true;
    _running = true;
    GetNode().SetActive(true);
}

void UIGoldAnimationRoot::RunOut()
{
    _told = true;
    _running = false;
    _stopTime = (_time ? _time->Now() : 0) + StopDelay;
}

void UIGoldAnimationRoot::Start()
{
    // A flight the scene shows from the start runs from its first frame.
    if (!_told)
        _running = true;
}

void UIGoldAnimationRoot::Update(const engine::Time& time)
{
    if (!_running && time.Now() > _stopTime)
        GetNode().SetActive(false);
}

} // namespace quadlo::view
