#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "match/Models.h"

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

class IObjectFactory;
class StageDB;

// Keeps the field object of the current stage under its node: loads it when created and again
// whenever the stage changes, the previous field destroyed. Main thread only.
class StageLoader : public engine::ClonableComponent<StageLoader> {
public:
    // Loads the current stage's field at once.
    void Init(core::SignalBus& bus, const StageDB& stageDB, const match::model::MatchMaking& matchMaking,
              IObjectFactory& container);

    // Nothing when the current stage's field is loaded already; a stage the catalogue lacks
    // gets the catalogue's first field.
    void LoadStage();

    void OnDestroy() override;

    engine::Node* Field() const { return _stage; }
    int CurrentStage() const { return _currentStage; }

private:
    void OnModelChange(const core::ModelChange& change);

    core::SignalBus* _bus = nullptr;
    const StageDB* _stageDB = nullptr;
    const match::model::MatchMaking* _matchMaking = nullptr;
    IObjectFactory* _container = nullptr;
    engine::Node* _stage = nullptr;
    int _currentStage = -1;
};

} // namespace quadlo::view
