#pragma once

namespace quadlo::engine {
class Node;
}
namespace quadlo::ui {
class UIAdVideo;
}

// The authored gold screens, laid out for the 1080 x 1920 portrait reference.
namespace quadlo::app::scenes {

// The gold shop (packs, free gold, the shop video) and the overlay of a purchase under way, on
// the menu's canvas.
void GoldShop(engine::Node& canvas);
void PurchasedOverlay(engine::Node& canvas);

// The desktop's ad video on a canvas of its own above everything, under `root` (the persistent
// scene's: a video outlives the scene it started in).
quadlo::ui::UIAdVideo& AdVideo(engine::Node& root);

} // namespace quadlo::app::scenes
