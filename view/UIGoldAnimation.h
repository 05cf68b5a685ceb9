#pragma once

#include "engine/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace quadlo::engine {
class Random;
}
namespace quadlo::engine::anim {
class Animation;
class Clip;
} // namespace quadlo::engine::anim

namespace quadlo::view {

class UIGoldAnimationRoot;

// One coin of a gold flight: after a random delay it flies one of its clips, picked at random,
// and starts over while its flight runs. Main thread only.
class UIGoldAnimation : public engine::ClonableComponent<UIGoldAnimation> {
public:
    void Init(const engine::Time& time, engine::Random& random)
    {
        _time = &time;
        _random = &random;
    }

    void Start() override;
    void Update(const engine::Time& time) override;

    bool Started() const { return _started; }
    const std::string& CurrentClip() const { return _clip; }
    double StartTime() const { return _startTime; }

    engine::anim::Animation* Anim = nullptr;
    std::vector<std::shared_ptr<engine::anim::Clip>> Clips;
    float RandomStartTimeRange = 0.5f;
    UIGoldAnimationRoot* Root = nullptr;

private:
    void Initialise(double now);

    const engine::Time* _time = nullptr;
    engine::Random* _random = nullptr;
    std::string _clip;
    double _startTime = 0;
    bool _started = false;
};

} // namespace quadlo::view
