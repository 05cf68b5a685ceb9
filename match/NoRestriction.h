#pragma once

#include "match/IRestriction.h"

namespace quadlo::match {

// Normal matches: every column, always free to turn.
class NoRestriction final : public IRestriction {
public:
    bool CanDropInColumn(int) override { return true; }
    bool CanRotate() override { return true; }
};

} // namespace quadlo::match
