/*
 * Places two markers from the selected column and the stage's column positions and rotations.
 * UpdateColum handles the hovering cube and UpdateWire the landing cell; both ask CellOfSelected
 * for the place and show nothing new when it fails. The object stays inactive until GameStart
 * arrives on the bus.
 */
#include "view/ShowSelection.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "view/CubeType.h"

namespace quadlo::view {

void ShowSelection::Init(core::SignalBus& bus, Models models)
{
    _bus = &bus;
    // Models holds references and so cannot be assigned; emplace builds it in place, and an empty
    // _m marks the time before Init.
    _m.emplace(models);
    if (cube && hoverParent) {
        engine::Node& hover = hoverParent->AddClone(*cube);
        hover.SetLocalPosition(glm::vec3(0.0f));
        hover.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        _hoverCube = hover.GetComponentInChildren<CubeType>();
    }
    HideAll();
    GetNode().SetActive(false);
    _bus->Subscribe<core::GameStart>(this, &ShowSelection::OnGameStart);
}

void ShowSelection::OnDestroy()
{
    if (_bus)
        _bus->Unsubscribe<core::GameStart>(this, &ShowSelection::OnGameStart);
}

void ShowSelection::OnGameStart()
{
    GetNode().SetActive(true);
}

void ShowSelection::HideAll()
{
    if (wireframe)
        wireframe->SetActive(false);
    if (_hoverCube)
        _hoverCube->SetActive(false);
}

void ShowSelection::UpdateColum(int height)
{
    // The old landing cell no longer holds once the column changes, so the wireframe stays hidden
    // until UpdateWire is called after this.
    if (wireframe)
        wireframe->SetActive(false);
    glm::vec3 position;
    glm::quat rotation;
    if (!_m || !CellOfSelected(height, position, rotation)) {
        HideAll();
        return;
    }
    if (_hoverCube) {
        // Even turns take entry 0 and odd ones entry 1, so turn 3 shows the skin of entry 1.
        _hoverCube->SetType(_m->gameCubes.Player[static_cast<std::size_t>(_m->gameTurn.CurrentTurn % 2 != 0)]);
        _hoverCube->SetActive(true);
    }
    if (hoverPlacement) {
        engine::render::SetWorldPosition(*hoverPlacement, position);
        engine::render::SetWorldRotation(*hoverPlacement, rotation);
    }
}

void ShowSelection::UpdateWire(int y)
{
    glm::vec3 position;
    glm::quat rotation;
    if (!wireframe || !_m || !CellOfSelected(y, position, rotation))
        return;
    wireframe->SetActive(true);
    engine::render::SetWorldPosition(*wireframe, position);
    engine::render::SetWorldRotation(*wireframe, rotation);
}

bool ShowSelection::CellOfSelected(int y, glm::vec3& position, glm::quat& rotation) const
{
    const int column = _m->selection.CurrentColumn();
    const auto& info = _m->stageInfo;
    // Both lists are checked, because the column indexes each of them and their sizes may differ.
    if (column < 0 || column >= static_cast<int>(info.Positions.size()) ||
        column >= static_cast<int>(info.Rotations.size()))
        return false;
    // Cells are 2 units high and the position is a cell's centre: y = 0 lies 1 above the column's
    // base, y = 6 lies 13 above it.
    position =
        info.Positions[static_cast<std::size_t>(column)] + glm::vec3(0.0f, 2.0f * static_cast<float>(y) + 1.0f, 0.0f);
    rotation = info.Rotations[static_cast<std::size_t>(column)];
    return true;
}

} // namespace quadlo::view
