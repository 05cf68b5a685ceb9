#pragma once

#include "engine/Node.h"
#include "engine/ui/Button.h"

#include <utility>

namespace quadlo::ui {

// Runs `action` on every click of the button on `node`; nothing when there is none.
template <class F>
void OnButtonClick(engine::Node* node, F&& action)
{
    if (auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr)
        button->OnClick().AddListener(std::forward<F>(action));
}

} // namespace quadlo::ui
