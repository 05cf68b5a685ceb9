/*
 * Maps a position to a whole number between two bounds and shows it as grouped text. An animation
 * only stores Position; the next Update sees that it differs from _pos, the position last shown,
 * and refreshes the label.
 */
#include "ui/UITextIntScaler.h"

#include "engine/ui/Label.h"

#include <algorithm>
#include <cstdlib>

namespace quadlo::ui {

void UITextIntScaler::SetValue(float position)
{
    _pos = position;
    if (Text)
        Text->SetText(Format(ValueAt(FromValue, ToValue, position)));
}

void UITextIntScaler::SetFromValue(int value)
{
    FromValue = value;
    // Refreshed here because Update watches only Position and would miss a new bound.
    SetValue(Position);
}

void UITextIntScaler::SetToValue(int value)
{
    ToValue = value;
    SetValue(Position);
}

int UITextIntScaler::ValueAt(int from, int to, float position)
{
    // Single precision on purpose: the counting shows the same steps on every device.
    const float t = std::clamp(position, 0.0f, 1.0f);
    const float a = static_cast<float>(from);
    const float b = static_cast<float>(to);
    // From 0 to 5 at position 0.5 gives 2.5, shown as 2.
    return static_cast<int>(a + (b - a) * t);
}

std::string UITextIntScaler::Format(int value)
{
    // Widened first, as the magnitude of the lowest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2)
        digits.insert(0, 1, '0');
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // In 1050 three digits remain at i = 1, so the comma goes before the 0.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void UITextIntScaler::Update(const engine::Time&)
{
    if (Position != _pos)
        SetValue(Position);
}

bool UITextIntScaler::SetAnimatedValue(std::string_view property, float value)
{
    if (property != "Position")
        return false;
    Position = value;
    return true;
}

} // namespace quadlo::ui
