#pragma once

#include "match/ITutorial.h"

namespace quadlo::match {

// Normal matches have no guide.
class NoTutorialController final : public ITutorial {
public:
    void OnColumnChanged() override {}
};

} // namespace quadlo::match
