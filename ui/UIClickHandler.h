#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::ui {

// Forwards the clicks on its element (not the release that ends a drag) with their pointer
// data, to wire a plain element's tap to a screen's handler. Main thread only.
class UIClickHandler : public engine::ClonableComponent<UIClickHandler>, public engine::ui::IPointerClickHandler {
public:
    using PointerClickEvent = engine::ui::Event<engine::ui::PointerEvent&>;

    void OnPointerClick(engine::ui::PointerEvent& event) override
    {
        if (!event.dragging)
            handler.Invoke(event);
    }

    PointerClickEvent handler;
};

} // namespace quadlo::ui
