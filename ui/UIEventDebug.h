#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <string>

namespace quadlo::ui {

// Writes the drags that reach its element to the local debug log, to find which element a
// drag lands on. Main thread only.
class UIEventDebug : public engine::ClonableComponent<UIEventDebug>,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    void OnBeginDrag(engine::ui::PointerEvent& event) override;
    void OnEndDrag(engine::ui::PointerEvent& event) override;

    static std::string BeginLine(const std::string& element);
    static std::string EndLine(const std::string& element, bool used);
};

} // namespace quadlo::ui
