#pragma once

#include "engine/Component.h"
#include "engine/anim/Animation.h"

#include <functional>
#include <memory>
#include <string_view>

namespace quadlo::engine::anim {
class Clip;
}

namespace quadlo::ui {

// One close animation of a closable screen: plays Clip on the animation player of its element
// and reports the clip's end. The clip's end notification is added once, at its length, when
// the clip lacks one. Main thread only.
class UICloseAnimation : public engine::ClonableComponent<UICloseAnimation>,
                         public engine::anim::IAnimationEventHandler {
public:
    // The end-of-clip notification the clip carries.
    static constexpr std::string_view EventMethodName = "EndEvent";

    // Plays Clip from its start and runs `callback` once when it ends; without a callback
    // nothing plays.
    void StartAnimation(std::function<void()> callback);
    // The end-of-clip notification: runs the remembered callback, once.
    void EndEvent();
    // Stops a clip under way at its first frame and forgets its callback.
    void Cancel();
    bool IsPlaying() const;

    void Start() override;
    bool HandleAnimationEvent(const engine::anim::AnimationEvent& event) override;

    std::shared_ptr<engine::anim::Clip> Clip; // configured

private:
    // Finds the element's animation player and gives it the clip with its end notification.
    void SetUp();

    engine::anim::Animation* _anim = nullptr;
    std::function<void()> _callback;
    bool _setUp = false;
};

} // namespace quadlo::ui
