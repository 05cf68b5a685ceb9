/*
 * Writes one player's figures into the name field, flag and labels of a statistics block. Widgets
 * that are not configured are skipped.
 */
#include "ui/UIProfileInfo.h"

#include "backend/Models.h"
#include "backend/ResourceController.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "ui/UIFlag.h"

#include <cstdio>
#include <string>

namespace quadlo::ui {
namespace {

std::string OneDecimal(double value)
{
    char text[64];
    // The size limit makes snprintf cut off an overlong number instead of writing past the buffer.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void Set(engine::ui::Label* label, std::string text)
{
    if (label)
        label->SetText(std::move(text));
}

} // namespace

void UIProfileInfo::Refresh(const backend::model::IProfile& p)
{
    // Set without notifying, so a redraw does not pass for an edit by the player.
    if (Nick)
        Nick->SetTextWithoutNotify(p.Nick);
    if (flag)
        flag->SetFlag(p.Country);
    // The zero check keeps the division defined. With 7 wins in 9 games, 0.7778 becomes "77.8 %".
    Set(WinPercentage,
        p.GamesPlayed == 0
            ? std::string("No Games Yet")
            : OneDecimal(static_cast<float>(p.GamesWon) / static_cast<float>(p.GamesPlayed) * 100.0f) + " %");
    Set(GoldWon, backend::ResourceController::FormatGold(p.GoldWon));
    Set(GamesWon, std::to_string(p.GamesWon) + " of " + std::to_string(p.GamesPlayed));
    Set(WinStreak, std::to_string(p.WinStreak));
    Set(CubesPlaced, std::to_string(p.CubesPlaced));
    Set(AverageTimePerMove, OneDecimal(p.AvgTimePerMove) + " s");
    Set(AverageCubesPerWin, OneDecimal(p.AvgCubesPerWin));
}

} // namespace quadlo::ui
