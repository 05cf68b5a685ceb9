#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine::ui {
class ScrollArea;
}

namespace quadlo::ui {

// A drag area inside a horizontally scrolled parent: drags pass on to the parent until a
// step moves more vertically than horizontally; from then on the rest of that drag stays
// here (a scroll area of its own on this element takes it). Main thread only.
class UINestedScrollRect : public engine::ClonableComponent<UINestedScrollRect>,
                           public engine::ui::IInitializePotentialDragHandler,
                           public engine::ui::IBeginDragHandler,
                           public engine::ui::IDragHandler,
                           public engine::ui::IEndDragHandler {
public:
    void OnInitializePotentialDrag(engine::ui::PointerEvent& event) override;
    void OnBeginDrag(engine::ui::PointerEvent& event) override;
    void OnDrag(engine::ui::PointerEvent& event) override;
    void OnEndDrag(engine::ui::PointerEvent& event) override;

    engine::ui::ScrollArea* parent = nullptr; // configured

private:
    bool _validDrag = false;
};

} // namespace quadlo::ui
