#pragma once

namespace quadlo::match {

// Where the player may drop and whether the camera may turn; the tutorial narrows both.
class IRestriction {
public:
    virtual ~IRestriction() = default;

    virtual bool CanDropInColumn(int c) = 0;
    virtual bool CanRotate() = 0;
};

} // namespace quadlo::match
