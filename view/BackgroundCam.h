#pragma once

#include "core/Signals.h"
#include "engine/Component.h"

namespace quadlo::engine::render {
class SpriteRenderer;
}
namespace quadlo::match::model {
struct MatchMaking;
}

namespace quadlo::view {

class StageDB;

// Shows the current stage's background picture behind the field, and the new stage's as soon
// as the stage changes. Main thread only.
class BackgroundCam : public engine::ClonableComponent<BackgroundCam> {
public:
    void Init(core::SignalBus& bus, const StageDB& stageDB, const match::model::MatchMaking& matchMaking);

    // The first frame shows the picture and starts following the stage.
    void Start() override;
    void OnDestroy() override;

    engine::render::SpriteRenderer* Renderer = nullptr;
    // False for a field that belongs to no stage (the tutorial's): its own picture stays.
    bool FollowsStage = true;

private:
    void OnModelChange(const core::ModelChange& change);
    void Show();

    core::SignalBus* _bus = nullptr;
    const StageDB* _stageDB = nullptr;
    const match::model::MatchMaking* _matchMaking = nullptr;
    bool _subscribed = false;
};

} // namespace quadlo::view
