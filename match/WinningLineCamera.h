#pragma once

#include "core/Signals.h"
#include "match/Models.h"

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::match {

class Camera;
class ILogic;

// When a match ends on a line, holds the camera where it is if it faces a column of the line (the
// winner's own drop, a tutorial's lesson), and otherwise turns it to the line's middle first, so
// that both players see the four that decided it; an end without a line holds the camera where
// it is. A result taken back (a winning drop the server refused) lets it
// go again, and so does the start of a match. Match scene; main thread only.
class WinningLineCamera {
public:
    WinningLineCamera(core::SignalBus& bus, Camera& camera, ILogic& logic, const model::GameOver& gameOver,
                      const model::StageInfo& stageInfo, const model::Cam& cam);
    ~WinningLineCamera();
    WinningLineCamera(const WinningLineCamera&) = delete;
    WinningLineCamera& operator=(const WinningLineCamera&) = delete;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnGameStart();
    // The camera position that shows `column` in front (the inverse of the selection's sweep),
    // or a negative value for a column the sweep lacks.
    float PositionOf(int column) const;

    core::SignalBus& _bus;
    Camera& _camera;
    ILogic& _logic;
    const model::GameOver& _gameOver;
    const model::StageInfo& _stageInfo;
    const model::Cam& _cam;
};

} // namespace quadlo::match
