/*
 * Checks a field's plates against its column count, then builds the stage info from them and
 * announces it. Both checks come before the first write, so a throw leaves the stage info
 * unchanged and sends no signal.
 */
#include "view/BaseField.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "match/Models.h"

#include <stdexcept>
#include <string>

namespace quadlo::view {

void BaseField::Init(core::SignalBus& bus, match::model::StageInfo& stageInfo)
{
    // More plates than columns are accepted; the extra ones are ignored.
    if (static_cast<int>(plates.size()) < Stage.Columns)
        throw std::logic_error("the field of stage " + std::to_string(Stage.stageId) + " has " +
                               std::to_string(plates.size()) + " plates for " + std::to_string(Stage.Columns) +
                               " columns");
    for (int c = 0; c < Stage.Columns; ++c)
        if (!plates[static_cast<std::size_t>(c)])
            throw std::logic_error("the field of stage " + std::to_string(Stage.stageId) +
                                   " lacks the plate of column " + std::to_string(c));
    stageInfo.Set(Stage);
    for (int c = 0; c < Stage.Columns; ++c) {
        const engine::Node& plate = *plates[static_cast<std::size_t>(c)];
        // Appended in column order, so column c is found at index c when the lists start out
        // empty.
        stageInfo.Positions.push_back(plate.WorldPosition());
        stageInfo.Rotations.push_back(plate.LocalRotation());
    }
    if (!selectionOrder.empty())
        stageInfo.SelectionOrder = selectionOrder;
    // Fired last, so listeners find the positions and rotations filled in.
    bus.Fire(core::ModelChange(core::ModelChange::Kind::GameStageInfo));
}

} // namespace quadlo::view
