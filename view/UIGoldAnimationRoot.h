#pragma once

#include "engine/Component.h"

namespace quadlo::view {

// A flight of gold coins (its children, UIGoldAnimation): coins keep flying while it runs;
// once it runs out, each coin ends its flight and StopDelay seconds later the flight hides.
// Main thread only.
class UIGoldAnimationRoot : public engine::ClonableComponent<UIGoldAnimationRoot> {
public:
    void Init(const engine::Time& time) { _time = &time; }

    // Shows the flight and lets it run.
    void Activate();
    // Lets the coins finish their flights; hides the flight StopDelay seconds from now.
    void RunOut();
    bool Running() const { return _running; }

    void Start() override;
    void Update(const engine::Time& time) override;

    float StopDelay = 1.0f;

private:
    const engine::Time* _time = nullptr;
    bool _running = false;
    bool _told = false; // Activate or RunOut came before the first frame
    double _stopTime = 0;
};

} // namespace quadlo::view
