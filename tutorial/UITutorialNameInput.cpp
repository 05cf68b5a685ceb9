/*
 * Takes the nickname typed in the tutorial into the shared TutorialData. InputName and WasSet
 * change together, so a rejected text also wipes a name accepted earlier.
 */
#include "tutorial/UITutorialNameInput.h"

#include "engine/ui/InputField.h"
#include "tutorial/Models.h"
#include "ui/UINameInput.h"

namespace quadlo::tutorial {

void UITutorialNameInput::Init(model::TutorialData& data)
{
    _data = &data;
    // Not on every keystroke: an invalid text empties the field.
    if (NameInput)
        NameInput->OnEndEdit().AddListener([this](const std::string& text) { OnChange(text); });
}

void UITutorialNameInput::Update(const engine::Time&)
{
    // Focus is taken once; the flag keeps later frames from pulling it back to the field.
    if (_focused || !NameInput)
        return;
    _focused = true;
    NameInput->Focus();
}

void UITutorialNameInput::OnChange(const std::string& input)
{
    if (!_data)
        return;
    if (ui::UINameInput::IsValidNickname(input)) {
        _data->InputName = input;
        _data->WasSet = true;
        return;
    }
    _data->InputName.clear();
    _data->WasSet = false;
    if (NameInput)
        NameInput->SetTextWithoutNotify("");
}

} // namespace quadlo::tutorial
