/*
 * Holds the calculations behind the passive match models: board setup, sweep order, line cells and
 * skins.
 */
#include "match/Models.h"

#include "view/StageDB.h"

namespace quadlo::match::model {

Step StepOf(Direction direction)
{
    switch (direction) {
    case Direction::Up: return {0, 1};
    case Direction::Horizontal: return {1, 0};
    case Direction::DiagonalUp: return {1, 1};
    case Direction::DiagonalDown: return {1, -1};
    }
    // Reached only by a value outside the enumeration, which LineCells could cast from a record;
    // the line then repeats its origin.
    return {0, 0};
}

Moves::Moves(ILevelPreset* preset) : _preset(preset)
{
    _moves.reserve(20);
}

void Moves::Initialize()
{
    _moves.clear();
    if (_preset)
        _moves = _preset->FetchLevelPreset();
}

void StageInfo::Set(const view::Stage& stage)
{
    Columns = stage.Columns;
    Height = stage.Height;
    WrapAround = stage.WrapAround;
    Positions.clear();
    Rotations.clear();
    // Uses the size and ring flag assigned above, so it has to follow them.
    SelectionOrder = DefaultSelectionOrder(Columns, WrapAround);
}

std::vector<int> StageInfo::DefaultSelectionOrder(int columns, bool wrapAround)
{
    std::vector<int> order;
    for (int column = 0; column < columns; ++column)
        order.push_back(column);
    // Four columns on a ring give 0, 1, 2, 3, 0; without columns the list stays empty.
    if (wrapAround && columns > 0)
        order.push_back(0);
    return order;
}

std::vector<wire::Point> StageInfo::LineCells(const wire::Combo& combo) const
{
    const Step step = StepOf(static_cast<Direction>(combo.direction));
    std::vector<wire::Point> cells;
    wire::Point cell = combo.origin;
    for (int i = 0; i < combo.length; ++i) {
        cells.push_back(cell);
        cell.x += step.dx;
        cell.y += step.dy;
        // With 8 columns, a horizontal line of 4 from x 6 covers 6, 7, 0, 1. Height never wraps.
        if (WrapAround && Columns > 0)
            cell.x = ((cell.x % Columns) + Columns) % Columns;
    }
    return cells;
}

void GameCubes::Set(int skinA, int skinB)
{
    Player = {skinA, skinA == skinB ? (skinB + 1) % SkinCount : skinB};
}

} // namespace quadlo::match::model
