/*
 * Swaps the field object under the node to match the stage in the match-making model. Init and
 * each Stage change on the bus lead to LoadStage, which compares the ids and replaces the field
 * when they differ.
 */
#include "view/StageLoader.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "view/IObjectFactory.h"
#include "view/StageDB.h"

namespace quadlo::view {

void StageLoader::Init(core::SignalBus& bus, const StageDB& stageDB, const match::model::MatchMaking& matchMaking,
                       IObjectFactory& container)
{
    _bus = &bus;
    _stageDB = &stageDB;
    _matchMaking = &matchMaking;
    _container = &container;
    _bus->Subscribe<core::ModelChange>(this, &StageLoader::OnModelChange);
    LoadStage();
}

void StageLoader::OnDestroy()
{
    if (_bus)
        _bus->Unsubscribe<core::ModelChange>(this, &StageLoader::OnModelChange);
}

void StageLoader::OnModelChange(const core::ModelChange& change)
{
    if (change.kind == core::ModelChange::Kind::Stage)
        LoadStage();
}

void StageLoader::LoadStage()
{
    // _currentStage starts at -1, so the first call loads any stage with another id; a repeated
    // signal for the same stage ends here.
    if (!_matchMaking || _currentStage == _matchMaking->CurrentStage)
        return;
    if (_stage)
        _stage->Destroy();
    // Cleared before Create, so Field() does not give out the destroyed node meanwhile.
    _stage = nullptr;
    _currentStage = _matchMaking->CurrentStage;
    _stage = &_container->Create(_stageDB->GetField(_currentStage), GetNode());
}

} // namespace quadlo::view
