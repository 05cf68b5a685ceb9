#pragma once

#include "core/Signals.h"
#include "engine/Component.h"

namespace quadlo::backend::model {
struct Resources;
}
namespace quadlo::core {
class SignalBus;
}
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::anim {
class Animation;
}
namespace quadlo::view {
class StageDB;
}

namespace quadlo::ui {

class IChallengeStarter;
class IMenuState;
class UIStages;

// The stage selection: opens on UIOpenStageSelection, for a normal match or to challenge a
// friend (then with its zoom). A tapped stage starts matchmaking or sends the challenge when
// the gold is more than the entry fee, and opens the gold shop otherwise. Back closes it and
// brings back the home screen. Starts hidden. Menu scene; main thread only.
class UIStageScreen : public engine::ClonableComponent<UIStageScreen> {
public:
    struct Services {
        core::SignalBus& bus;
        const view::StageDB& stages;
        IMenuState& menu;
        backend::model::Resources& resources;
        IChallengeStarter* challenges = nullptr; // none until friends can be challenged
    };
    void Init(const Services& services);
    void Start() override;
    void OnDestroy() override;

    void OnStageClick(const core::UIStageClick& click);
    void OnBackClick();
    void OnClickSettings();

    bool IsChallenge() const { return _selectionMode.FriendChallenge; }
    // Who sends the challenges; none until friends can be challenged.
    void SetChallenges(IChallengeStarter* challenges) { _challenges = challenges; }

    // Configured.
    engine::anim::Animation* ZoomAnimation = nullptr;
    engine::Node* ZoomObject = nullptr;
    UIStages* Stages = nullptr;
    engine::Node* BackButton = nullptr;
    engine::Node* SettingsButton = nullptr;

private:
    void OnOpen(const core::UIOpenStageSelection& open);
    void OnControlEvent(const core::UIControlEvent& event);
    void Hide();

    core::SignalBus* _bus = nullptr;
    const view::StageDB* _stageDB = nullptr;
    IMenuState* _menu = nullptr;
    backend::model::Resources* _resources = nullptr;
    IChallengeStarter* _challenges = nullptr;
    core::UIOpenStageSelection _selectionMode;
};

} // namespace quadlo::ui
