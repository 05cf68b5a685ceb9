#pragma once

#include "engine/Component.h"

namespace quadlo::engine {
class Node;
}

namespace quadlo::ui {

// A tab of a toggle group: the looks of its selected (On) and unselected (Off) state, of
// which exactly one is visible. Main thread only.
class UIToggleEntry : public engine::ClonableComponent<UIToggleEntry> {
public:
    // Flips which of On and Off is visible.
    void Toggle();
    bool IsOff() const;

    engine::Node* On = nullptr;
    engine::Node* Off = nullptr;
};

} // namespace quadlo::ui
