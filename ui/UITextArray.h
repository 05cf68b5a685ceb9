#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// One text shown by several labels at once (a value and its shadow, the same price on two
// buttons). Main thread only.
class UITextArray : public engine::ClonableComponent<UITextArray> {
public:
    // Sets `text` on every label of Texts, in order.
    void SetText(const std::string& text);

    std::vector<engine::ui::Label*> Texts;
};

} // namespace quadlo::ui
