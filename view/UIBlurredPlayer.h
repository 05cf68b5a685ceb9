#pragma once

#include "engine/Component.h"
#include "engine/render/Picture.h"
#include "view/ActivationWatch.h"

#include <vector>

namespace quadlo::engine {
class Random;
}
namespace quadlo::engine::ui {
class Image;
}

namespace quadlo::view {

// The placeholder opponent of the waiting screen: after each time it was hidden it shows another
// random flag and name picture, so the next wait shows a different stranger.
// Matchmaking scene; main thread only.
class UIBlurredPlayer : public engine::ClonableComponent<UIBlurredPlayer> {
public:
    void Init(engine::Random& random) { _random = &random; }

    void Update(const engine::Time& time) override;

    // Picks the next placeholder.
    void Shuffle();

    engine::ui::Image* Flag = nullptr;
    engine::ui::Image* Name = nullptr;
    std::vector<engine::render::Picture> Flags;
    std::vector<engine::render::Picture> Names;

private:
    engine::Random* _random = nullptr;
    ActivationWatch _shown;
    bool _firstShow = true;
};

} // namespace quadlo::view
