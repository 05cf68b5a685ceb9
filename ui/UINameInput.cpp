/*
 * Recolours the nickname label when the text changes, by whether wire::CleanNickname returns a
 * name for it.
 */
#include "ui/UINameInput.h"

#include "engine/ui/Label.h"
#include "protocol/Nickname.h"

namespace quadlo::ui {

bool UINameInput::IsValidNickname(std::string_view s)
{
    return wire::CleanNickname(s).has_value();
}

void UINameInput::OnChange(std::string_view text)
{
    if (InputText)
        InputText->SetColor(IsValidNickname(text) ? NormalColor : InvalidColor);
}

} // namespace quadlo::ui
