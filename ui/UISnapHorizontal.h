#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine::ui {
class ScrollArea;
}

namespace quadlo::ui {

// Snaps a horizontal scroll area to whole cards: card k sits at the normalised position
// k / (numElements - 1). Between drags the position approaches the chosen card by a fixed
// fraction (damping) per frame; a drag picks the nearest card, and a quick swipe (shorter than
// QuickSwipeTime) one card further in its direction. Sits on the scroll area's element, after
// the scroll area, so it sees the drag after the content moved. Main thread only.
class UISnapHorizontal : public engine::ClonableComponent<UISnapHorizontal>,
                         public engine::ui::IBeginDragHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IEndDragHandler {
public:
    int Index() const { return _index; }
    // Jumps to card i at once (clamped to the cards).
    void SetIndex(int i);
    // Makes card i (clamped) the one the carousel approaches, from where it stands.
    void GlideTo(int i) { _index = Clamp(i); }
    // The scroll position in cards.
    float IndexReal() const { return _indexReal; }
    bool IsDragging() const { return _dragging; }

    void Update(const engine::Time& time) override;
    void OnBeginDrag(engine::ui::PointerEvent& event) override;
    void OnDrag(engine::ui::PointerEvent& event) override;
    void OnEndDrag(engine::ui::PointerEvent& event) override;

    // Configured.
    engine::ui::ScrollArea* scrollRect = nullptr;
    float damping = 0.2f;
    float QuickSwipeTime = 0.3f;
    int numElements = 2;

private:
    float Position() const;
    void SetPosition(float position);
    float Span() const { return static_cast<float>(numElements > 1 ? numElements - 1 : 1); }
    int Clamp(int i) const;
    void ReadPosition() { _indexReal = Position() * Span(); }

    int _index = 0;
    float _indexReal = 0;
    bool _dragging = false;
    double _dragStart = 0;
    float _lastStepX = 0; // the last horizontal move of the drag
};

} // namespace quadlo::ui
