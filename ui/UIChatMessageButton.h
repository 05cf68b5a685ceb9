#pragma once

#include "engine/Component.h"

namespace quadlo::ui {

// Marks an item of the chat menu with the message it sends: a phrase index, or an emoji id
// (UIChatEvent::EmojiStartIndex and above). The menu reads it; it does nothing itself.
class UIChatMessageButton : public engine::ClonableComponent<UIChatMessageButton> {
public:
    int Type = 0; // configured
};

} // namespace quadlo::ui
