#include "match/WinningLineCamera.h"

#include "core/SignalBus.h"
#include "match/Camera.h"
#include "match/ILogic.h"

#include <algorithm>
#include <cmath>

namespace quadlo::match {

WinningLineCamera::WinningLineCamera(core::SignalBus& bus, Camera& camera, ILogic& logic,
                                     const model::GameOver& gameOver, const model::StageInfo& stageInfo,
                                     const model::Cam& cam)
    : _bus(bus), _camera(camera), _logic(logic), _gameOver(gameOver), _stageInfo(stageInfo), _cam(cam)
{
    _bus.Subscribe<core::UIControlEvent>(this, &WinningLineCamera::OnControlEvent);
    _bus.Subscribe<core::GameStart>(this, &WinningLineCamera::OnGameStart);
}

void WinningLineCamera::OnGameStart()
{
    _camera.Release(); // a new match in the same scene (a tutorial's next one) turns freely
}

WinningLineCamera::~WinningLineCamera()
{
    _bus.UnsubscribeAll(this);
}

float WinningLineCamera::PositionOf(int column) const
{
    const auto& order = _stageInfo.SelectionOrder;
    const auto it = std::find(order.begin(), order.end(), column);
    if (it == order.end())
        return -1.0f;
    if (order.size() < 2)
        return 0.0f;
    return static_cast<float>(it - order.begin()) / static_cast<float>(order.size() - 1);
}

void WinningLineCamera::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != core::UIControlEvent::Kind::ShowGameOver)
        return;
    if (!_gameOver.IsGameOver) {
        _camera.Release();
        return;
    }
    const GameOverInfo info = _logic.IsGameOver();
    const std::vector<wire::Point> cells =
        info.over && info.combo.length > 0 ? _stageInfo.LineCells(info.combo) : std::vector<wire::Point>{};
    // The column the camera faces, as the selection reads its position.
    const auto& order = _stageInfo.SelectionOrder;
    const int last = static_cast<int>(order.size()) - 1;
    const int faced = last < 0
        ? -1
        : order[static_cast<std::size_t>(
              std::clamp(static_cast<int>(std::nearbyint(static_cast<double>(last) * _cam.CurrentPos)), 0, last))];
    if (cells.empty() ||
        std::any_of(cells.begin(), cells.end(), [&](const wire::Point& cell) { return cell.x == faced; })) {
        _camera.Hold();
        return;
    }
    // Between the two middle cells (the same one on an odd line, or on a column's line).
    const float a = PositionOf(cells[(cells.size() - 1) / 2].x);
    float b = PositionOf(cells[cells.size() / 2].x);
    if (a < 0.0f || b < 0.0f) {
        _camera.Hold();
        return;
    }
    if (_stageInfo.WrapAround && std::abs(a - b) > 0.5f)
        b += a > b ? 1.0f : -1.0f; // the short way round the ring's seam
    _camera.HoldAt(0.5f * (a + b));
}

} // namespace quadlo::match
