#pragma once

#include "engine/Component.h"
#include "engine/render/Picture.h"

namespace quadlo::engine::ui {
class Image;
}
namespace quadlo::view {
class StageDB;
}

namespace quadlo::ui {

class UISnapHorizontal;

// Scales a stage card by its distance from the carousel's position (full size in the centre,
// minScale one card away) and cross-fades the two backgrounds behind the carousel: the card
// the position has reached owns the base picture, the next one fades its own in over it.
// Main thread only.
class UIStageEntryScaler : public engine::ClonableComponent<UIStageEntryScaler> {
public:
    // Takes the background picture of the stage at the card's position in the catalogue.
    void Init(const view::StageDB& stages);
    void Update(const engine::Time& time) override;

    // Configured.
    UISnapHorizontal* snapper = nullptr;
    engine::ui::Image* BgBase = nullptr;
    engine::ui::Image* BgNext = nullptr;
    float minScale = 0.8f;
    int index = 0;

    float diff = 0; // index - position

private:
    engine::render::Picture _myBgSprite;
};

} // namespace quadlo::ui
