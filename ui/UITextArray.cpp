/*
 * Passes one string to each label in Texts, skipping null entries.
 */
#include "ui/UITextArray.h"

#include "engine/ui/Label.h"

namespace quadlo::ui {

void UITextArray::SetText(const std::string& text)
{
    for (auto* label : Texts)
        if (label)
            label->SetText(text);
}

} // namespace quadlo::ui
