#include "ui/UINameInput.h"

#include "engine/ui/Label.h"

#include <cstddef>

namespace quadlo::ui {

bool UINameInput::IsValidNickname(std::string_view s)
{
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos)
        return false;
    const std::string_view trimmed = s.substr(first, s.find_last_not_of(space) - first + 1);
    int characters = 0;
    for (const char c : trimmed)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // a continuation byte starts nothing
            ++characters;
    return characters > 2;
}

void UINameInput::OnChange(std::string_view text)
{
    if (InputText)
        InputText->SetColor(IsValidNickname(text) ? NormalColor : InvalidColor);
}

} // namespace quadlo::ui
