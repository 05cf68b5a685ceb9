#pragma once

#include "engine/Component.h"

#include <functional>

namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// The desktop's stand-in for an ad network's video: a full-screen panel that plays for a
// number of seconds of frame time and can be closed at any moment. The video reports reaching
// its end (the reward) and its closing, each once per showing. Persistent scene; main thread.
class UIAdVideo : public engine::ClonableComponent<UIAdVideo> {
public:
    void Start() override;
    void Update(const engine::Time& time) override;

    void Play(double seconds, std::function<void()> ended, std::function<void()> closed);
    void OnClickClose();
    bool IsPlaying() const;

    // Configured.
    engine::ui::Label* Status = nullptr;
    engine::Node* CloseButton = nullptr;

private:
    void ShowStatus();

    double _left = 0;
    bool _ended = false;
    std::function<void()> _endedCallback;
    std::function<void()> _closedCallback;
};

} // namespace quadlo::ui
