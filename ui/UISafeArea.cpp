#include "ui/UISafeArea.h"

#include "backend/Logging.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"

#include <algorithm>

namespace quadlo::ui {

void UISafeArea::Update(const engine::Time& time)
{
    const bool shown = !_seen || time.FrameCount() > _lastFrame + 1;
    _seen = true;
    _lastFrame = time.FrameCount();
    if (!shown)
        return;
    auto* element = GetNode().GetComponent<engine::ui::Element>();
    auto* canvas = element ? element->GetCanvas() : nullptr;
    if (!canvas)
        return;
    const engine::ui::Rect safe = canvas->SafeAreaPixels();
    if (!WasLogged) {
        WasLogged = true;
        if (_logging)
            _logging->Log("safe-area", "y", safe.min.y, "yMin", safe.min.y, "height", safe.Height());
    }
    // The margins are in UI units, and so is the layout they keep clear: a window smaller than
    // the reference has more units than pixels.
    Apply(safe.min.y / canvas->ScaleFactor());
}

void UISafeArea::Apply(float y)
{
    if (y <= 0)
        return;
    auto* element = GetNode().GetComponent<engine::ui::Element>();
    if (!element)
        return;
    glm::vec2 min = element->OffsetMin();
    glm::vec2 max = element->OffsetMax();
    min.y = std::max(0.0f, y - MarginBottom);
    max.y = std::min(0.0f, -(y - MarginTop));
    element->SetOffsets(min, max);
}

} // namespace quadlo::ui
