#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "match/ISelectionMarkers.h"
#include "match/Models.h"

#include <memory>
#include <optional>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

class CubeType;

// The markers of the aimed column: the hovering cube one cell above the column's top, in the
// skin of the player at turn, and the wireframe in the cell where a drop would land. Hidden,
// with the whole object, until the match starts; from then on the selection control shows and
// hides them. One per match scene. Main thread only.
class ShowSelection : public engine::ClonableComponent<ShowSelection>, public match::ISelectionMarkers {
public:
    struct Models {
        const match::model::StageInfo& stageInfo;
        const match::model::Selection& selection;
        const match::model::GameOver& gameOver;
        const match::model::GameTurn& gameTurn;
        const match::model::GameCubes& gameCubes;
    };

    // Creates the hovering cube, hides both markers and this object until GameStart.
    void Init(core::SignalBus& bus, Models models);

    // The caller passes the stage's height.
    void UpdateColum(int height) override;
    void UpdateWire(int y) override;
    void HideAll() override;

    void OnDestroy() override;

    CubeType* HoverCube() const { return _hoverCube; }

    engine::Node* wireframe = nullptr; // the landing marker
    std::shared_ptr<const engine::Node> cube; // template of the hovering cube
    engine::Node* hoverParent = nullptr; // where the hovering cube is created
    engine::Node* hoverPlacement = nullptr; // moved to place the hovering cube

private:
    void OnGameStart();
    // Where a cell of the selected column is in the world; false for a column the field lacks
    // (the opponent's aim is taken as it comes).
    bool CellOfSelected(int y, glm::vec3& position, glm::quat& rotation) const;

    core::SignalBus* _bus = nullptr;
    std::optional<Models> _m;
    CubeType* _hoverCube = nullptr;
};

} // namespace quadlo::view
