#pragma once

#include "engine/ui/Input.h"

#include <string_view>

namespace quadlo::engine::ui {

// A component that takes typing while it has the keyboard focus (input fields). The event
// system sends typed text and keys to the focused ones and takes the focus away when a press
// lands outside them.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual bool IsFocused() const = 0;
    virtual void Unfocus() = 0;
    virtual void OnTextInput(std::string_view text) = 0;
    virtual void OnKey(const KeyInput& key) = 0;
};

} // namespace quadlo::engine::ui
