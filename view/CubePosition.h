#pragma once

#include "engine/Component.h"

namespace quadlo::view {

// The board cell a cube object stands in: its column and its height in that column.
class CubePosition : public engine::ClonableComponent<CubePosition> {
public:
    CubePosition() = default;
    CubePosition(int column, int y) : column(column), y(y) {}

    int column = 0;
    int y = 0;
};

} // namespace quadlo::view
