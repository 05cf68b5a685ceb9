#pragma once

#include "engine/Component.h"

namespace quadlo::match::model {
struct Cam;
}

namespace quadlo::view {

// The camera tuning of a field or scene whose camera is not a path camera. Main thread only.
class CamSettings : public engine::ClonableComponent<CamSettings> {
public:
    // Hands the tuning and WrapAround to Cam; WrapAround only here.
    void Init(match::model::Cam& cam);
    // Rates changed while running take effect.
    void Update(const engine::Time& time) override;

    float KeyRate = 1;
    float TouchMoveRate = 1;
    float SwipeFactor = 1;
    float VelocityDamping = 0;
    bool WrapAround = false;

private:
    void CopyRates();

    match::model::Cam* _cam = nullptr;
};

} // namespace quadlo::view
