#pragma once

namespace quadlo::match {

// The guide of a tutorial scene, told about the selection so that it can lead the next step.
class ITutorial {
public:
    virtual ~ITutorial() = default;

    // The selected column or whether a drop is allowed there changed.
    virtual void OnColumnChanged() = 0;
};

} // namespace quadlo::match
