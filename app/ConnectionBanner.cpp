#include "app/ConnectionBanner.h"

#include "app/scenes/ScreenParts.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "ui/UIConnectionNotice.h"

namespace quadlo::app {

ConnectionBanner::ConnectionBanner(engine::Node& root, const backend::IPubSub& pubSub)
    : _canvas(scenes::parts::Canvas(root, "ConnectionCanvas", 900))
{
    namespace parts = scenes::parts;
    // Below the players' badges in a match and the menu bar, above the field; touches pass.
    engine::Node& banner = parts::Box(_canvas, "ConnectionLost", {0.5f, 1}, {0, -320}, {1000, 110});
    banner.AddComponent<engine::ui::Image>(engine::render::Picture{"ui/panel"}, parts::WarningRed)
        .SetRaycastTarget(false);
    parts::Text(banner, "Text", ui::UIConnectionNotice::Text, 40, {0.5f, 0.5f}, {0, 0}, {960, 100});
    auto& notice = _canvas.AddComponent<ui::UIConnectionNotice>();
    notice.Banner = &banner;
    notice.Init(pubSub);
}

ConnectionBanner::~ConnectionBanner()
{
    _canvas.Destroy();
}

} // namespace quadlo::app
