/*
 * Plays a scene's step animation piece by piece: the clip's stop event freezes it and advances the
 * step count, and a tap or a resume signal runs it on. Both ways back check the shared model's
 * Animating flag, which TutorialSteps sets and clears, so a tap during a running step does
 * nothing. Init has to come before Start, which otherwise returns without starting the scene.
 */
#include "tutorial/TutorialScreen.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "tutorial/Models.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSteps.h"
#include "view/FieldCubes.h"

namespace quadlo::tutorial {

void TutorialScreen::Init(TutorialController& controller, tutorial::TutorialSteps& steps,
                          const model::Tutorial& tutorial, core::SignalBus& bus)
{
    _controller = &controller;
    _steps = &steps;
    _tutorial = &tutorial;
    _bus = &bus;
    _bus->Subscribe<core::UIControlEvent>(this, &TutorialScreen::OnControlEvent);
}

void TutorialScreen::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

engine::anim::AnimationState* TutorialScreen::Clip() const
{
    return Anim ? Anim->State(Anim->DefaultClip()) : nullptr;
}

void TutorialScreen::Start()
{
    if (!_controller)
        return;
    _controller->SetCubeType(CubeType);
    if (Cubes)
        Cubes->ShowSkins();
    // The steps are reset before Play, which marks the model as animating.
    _steps->Init(TutorialSteps, TutorialScene);
    if (Anim) {
        Anim->Stop();
        if (auto clip = Anim->GetClip(Anim->DefaultClip()))
            clip->Sample(Anim->GetNode(), 0);
    }
    Play();
}

bool TutorialScreen::HandleAnimationEvent(const engine::anim::AnimationEvent& event)
{
    if (event.handler != StopEvent)
        return false;
    OnStop();
    return true;
}

void TutorialScreen::OnStop()
{
    // Speed zero, not Stop, holds the clip at its present time; Play sets the speed back to 1.
    if (auto* clip = Clip())
        clip->SetSpeed(0);
    if (_steps)
        _steps->Advance();
}

void TutorialScreen::OnClick()
{
    if (_tutorial && !_tutorial->Animating)
        Play();
}

void TutorialScreen::Play()
{
    if (!Anim || !_steps)
        return;
    if (auto* clip = Clip())
        clip->SetSpeed(1);
    Anim->Play();
    _steps->StartedAnimation();
}

void TutorialScreen::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::TutorialAnimationResume && _tutorial && !_tutorial->Animating)
        Play();
}

} // namespace quadlo::tutorial
