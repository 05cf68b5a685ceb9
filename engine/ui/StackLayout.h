#pragma once

#include "engine/Component.h"

namespace quadlo::engine::ui {

enum class StackDirection {
    TopToBottom = 0,
    LeftToRight = 1,
};

// Lines up the shown child elements of its element, top to bottom or left to right, each
// keeping its own size along the stack and filling the cross direction inside the padding.
// With FitContent the element itself grows or shrinks along the stack to hold them (for the
// content of a scroll area; its anchors along the stack must be a point, as a list's are).
// Lays out in every update and on Apply.
class StackLayout : public ClonableComponent<StackLayout> {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    StackDirection Direction() const { return _direction; }
    void SetDirection(StackDirection direction) { _direction = direction; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(Padding padding) { _padding = padding; }
    bool FitContent() const { return _fitContent; }
    void SetFitContent(bool fit) { _fitContent = fit; }

    void Apply();
    void Start() override { Apply(); }
    void Update(const Time&) override { Apply(); }

private:
    StackDirection _direction = StackDirection::TopToBottom;
    float _spacing = 0;
    Padding _padding;
    bool _fitContent = false;
};

} // namespace quadlo::engine::ui
