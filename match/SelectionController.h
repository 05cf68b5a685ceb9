#pragma once

#include "core/Signals.h"
#include "engine/TaskScheduler.h"
#include "match/Models.h"

namespace quadlo::core {
class FrameTaskRunner;
}
namespace quadlo::engine {
class Time;
}
namespace quadlo::view {
class IHapticEffects;
class ISoundEffects;
} // namespace quadlo::view

namespace quadlo::match {

class ILogic;
class ISelectionMarkers;
class ITutorial;

// Keeps the column the local player aims at, driven by the camera's position along its sweep,
// shows its markers, and allows a drop only once the aim has rested for RestSeconds on the
// frame clock. Match scene; main thread only.
class SelectionController {
public:
    static constexpr double RestSeconds = 0.3;

    struct Models {
        model::Selection& selection;
        const model::GameTurn& gameTurn;
        const model::GameOver& gameOver;
        const model::StageInfo& stageInfo;
        const model::Cam& cam;
    };
    struct Feedback {
        ISelectionMarkers& markers;
        ITutorial& tutorial;
        view::IHapticEffects& haptics;
        view::ISoundEffects& sounds;
    };

    SelectionController(core::SignalBus& bus, Models models, Feedback feedback, ILogic& logic,
                        core::FrameTaskRunner& tasks, const engine::Time& time);
    ~SelectionController();
    SelectionController(const SelectionController&) = delete;
    SelectionController& operator=(const SelectionController&) = delete;

    // The camera's position along its sweep, 0 to 1; `user` when the player moved it.
    void CameraMoved(float camPos, bool user);
    // The opponent's aim: selects `col` as it is (no range check) when it differs.
    void UpdateFromRemote(int col);

private:
    void Input(int column, bool user);
    void UpdateSelection();
    void OnModelChange(const core::ModelChange& change);
    void OnShowGameOver(const core::UIControlEvent& event);
    bool IsOverOrWarmUp() const { return _m.gameOver.IsGameOver || _m.gameTurn.WarmUp; }

    core::SignalBus& _bus;
    Models _m;
    Feedback _f;
    ILogic& _logic;
    core::FrameTaskRunner& _tasks;
    const engine::Time& _time;
    engine::TaskHandle _dropPermission;
};

} // namespace quadlo::match
