/*
 * Looks up one stage by StageId and writes its values into the card's widgets. Widgets left null
 * are skipped, so a card may show just some of them.
 */
#include "ui/UIStageInfo.h"

#include "backend/ResourceController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/ILocaController.h"
#include "view/StageDB.h"

#include <cstdint>
#include <cstdio>

namespace quadlo::ui {

std::string UIStageInfo::TimeText(int moveTimeInMs)
{
    char text[64];
    // Dividing by 1000.0 keeps the fraction: 2500 ms reads "2.5 seconds".
    std::snprintf(text, sizeof text, "%.1f seconds", moveTimeInMs / 1000.0);
    return text;
}

void UIStageInfo::Init(const view::StageDB& stages, const ILocaController& names)
{
    const view::Stage& stage = stages.GetStage(StageId);
    // Widened here so that doubling it for the prize is done in 64 bits.
    const auto fee = static_cast<std::int64_t>(stage.Fee);
    if (TextName)
        TextName->SetText(names.GetStageName(StageId));
    if (Time)
        Time->SetText(TimeText(stage.MoveTimeInMs));
    if (EntryFee)
        EntryFee->SetText("Entry Fee: " + backend::ResourceController::FormatGold(fee));
    if (Prize)
        Prize->SetText("Prize: " + backend::ResourceController::FormatGold(2 * fee));
    if (Preview)
        Preview->SetPicture({stage.preview});
}

} // namespace quadlo::ui
