#pragma once

#include "core/Signals.h"
#include "engine/Component.h"
#include "view/StageDB.h"

#include <vector>

namespace quadlo::engine {
class Node;
}
namespace quadlo::match::model {
struct StageInfo;
}

namespace quadlo::view {

// The root of a stage's field object: its plates, one per column in column order, tell where
// each column stands and how it is turned. Builds the match's StageInfo from them once, when
// the field is created. Main thread only.
class BaseField : public engine::ClonableComponent<BaseField> {
public:
    // Fills StageInfo from Stage and the plates, then announces ModelChange GameStageInfo.
    // Throws std::logic_error naming the stage when the field has fewer plates than columns.
    void Init(core::SignalBus& bus, match::model::StageInfo& stageInfo);

    std::vector<engine::Node*> plates;
    std::vector<int> selectionOrder; // the columns of a full camera sweep; empty for the default
    view::Stage Stage;
};

} // namespace quadlo::view
