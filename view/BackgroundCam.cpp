/*
 * Puts the background of the current stage on a sprite renderer, at Start and again on each stage
 * change. Init only stores what Show reads later, so it has to come before Start, which does
 * nothing without a bus.
 */
#include "view/BackgroundCam.h"

#include "core/SignalBus.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Models.h"
#include "view/StageDB.h"

namespace quadlo::view {

void BackgroundCam::Init(core::SignalBus& bus, const StageDB& stageDB, const match::model::MatchMaking& matchMaking)
{
    _bus = &bus;
    _stageDB = &stageDB;
    _matchMaking = &matchMaking;
}

void BackgroundCam::Start()
{
    if (!_bus || !FollowsStage)
        return;
    Show();
    _bus->Subscribe<core::ModelChange>(this, &BackgroundCam::OnModelChange);
    _subscribed = true;
}

void BackgroundCam::OnDestroy()
{
    // Set only once Start has subscribed; otherwise there is nothing to undo and _bus may be null.
    if (_subscribed)
        _bus->Unsubscribe<core::ModelChange>(this, &BackgroundCam::OnModelChange);
}

void BackgroundCam::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::Stage)
        Show();
}

void BackgroundCam::Show()
{
    if (!Renderer)
        return;
    // Works on the present picture and replaces only its name, keeping its other settings.
    engine::render::Picture picture = Renderer->Picture();
    picture.name = _stageDB->GetBGSprite(_matchMaking->CurrentStage);
    Renderer->SetPicture(std::move(picture));
}

} // namespace quadlo::view
