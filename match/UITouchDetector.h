#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <glm/vec2.hpp>

#include <deque>

namespace quadlo::core {
class SignalBus;
}

namespace quadlo::match {

class Camera;

// The touch area over the field: a drag turns the camera, a mostly horizontal drag ends in a
// flick that keeps it turning, and a tap or a downward flick drops a cube. Put it on a UI
// element that is a hit target over the field; it follows one finger at a time, the one whose
// drag began last. Match scene; main thread only.
class UITouchDetector : public engine::ClonableComponent<UITouchDetector>,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerClickHandler,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IEndDragHandler {
public:
    static constexpr std::size_t MaxStates = 10;
    // The flick velocity is measured over this last part of the drag.
    static constexpr float FlickSeconds = 0.2f;

    struct DragState {
        glm::vec2 Pos{0.0f}; // screen pixels, y up
        float Time = 0; // frame clock
        int PointerId = 0;
    };

    // Until then pointer events are ignored.
    void Init(Camera& camera, core::SignalBus& bus);

    void OnPointerDown(engine::ui::PointerEvent& event) override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;
    void OnBeginDrag(engine::ui::PointerEvent& event) override;
    void OnDrag(engine::ui::PointerEvent& event) override;
    void OnEndDrag(engine::ui::PointerEvent& event) override;

    // Pixels per second over the samples of the last FlickSeconds before `now`, ending at `end`;
    // (0, 0) when no two samples lie apart in time.
    static glm::vec2 FlickVelocity(const std::deque<DragState>& samples, DragState end, float now);

private:
    static DragState Sample(const engine::ui::PointerEvent& event);

    Camera* _camera = nullptr;
    core::SignalBus* _bus = nullptr;
    std::deque<DragState> _dragState;
    DragState _lastState;
    glm::vec2 _dragDistance{0.0f};
};

} // namespace quadlo::match
