#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"

#include <string>
#include <string_view>

namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

// A label that counts between two whole numbers as its Position goes from 0 to 1; clips
// drive "Position". Shows the number with thousands grouped and at least two digits.
// Main thread only.
class UITextIntScaler : public engine::ClonableComponent<UITextIntScaler>, public engine::anim::IAnimatable {
public:
    // Shows the number at `position` (clamped to 0..1) between FromValue and ToValue.
    void SetValue(float position);
    void SetFromValue(int value);
    void SetToValue(int value);

    // 5 -> "05", 0 -> "00", 1050 -> "1,050", -5 -> "-05".
    static std::string Format(int value);
    // The whole number shown at `position`, truncated towards zero.
    static int ValueAt(int from, int to, float position);

    void Update(const engine::Time& time) override;
    bool SetAnimatedValue(std::string_view property, float value) override;

    engine::ui::Label* Text = nullptr;
    int FromValue = 0;
    int ToValue = 0;
    float Position = 0;

private:
    float _pos = -1.0f; // the position shown last; -1 so that the first frame always shows
};

} // namespace quadlo::ui
