#pragma once

#include "match/IRestriction.h"

namespace quadlo::match {

// The tutorial's narrowing of input: drops only into one or two columns, and turning the
// camera only while allowed. The tutorial steps set the fields.
class TutorialRestriction final : public IRestriction {
public:
    bool CanDropInColumn(int c) override { return c == onlyAllowedCol || c == onlyAllowedCol2; }
    bool CanRotate() override { return canRotate; }

    int onlyAllowedCol = 1;
    int onlyAllowedCol2 = -1; // -1: none
    bool canRotate = true;
};

} // namespace quadlo::match
