/*
 * Logs the start and end of a drag under the name of the component's own element; static helpers
 * build the text apart from the logging.
 */
#include "ui/UIEventDebug.h"

#include "core/Log.h"
#include "engine/Node.h"

namespace quadlo::ui {

std::string UIEventDebug::BeginLine(const std::string& element)
{
    return "OnBeginDrag on '" + element + "'";
}

std::string UIEventDebug::EndLine(const std::string& element, bool used)
{
    return "OnEndDrag on '" + element + "' (used: " + (used ? "True" : "False") + ")";
}

void UIEventDebug::OnBeginDrag(engine::ui::PointerEvent&)
{
    core::log::Info(BeginLine(GetNode().Name()));
}

void UIEventDebug::OnEndDrag(engine::ui::PointerEvent& event)
{
    // Reports the used flag as it stands when this handler runs.
    core::log::Info(EndLine(GetNode().Name(), event.used));
}

} // namespace quadlo::ui
