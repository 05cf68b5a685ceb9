#pragma once

namespace quadlo::match {

// The markers of the aimed column. The selection view (ShowSelection) implements it.
// Main thread only.
class ISelectionMarkers {
public:
    virtual ~ISelectionMarkers() = default;

    // Shows the marker of the selected column, `height` cells tall; the landing marker stays
    // hidden until UpdateWire places it, so a full column shows none.
    virtual void UpdateColum(int height) = 0;
    // Shows where the cube would land in the selected column.
    virtual void UpdateWire(int y) = 0;
    virtual void HideAll() = 0;
};

} // namespace quadlo::match
