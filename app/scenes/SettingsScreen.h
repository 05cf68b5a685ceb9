#pragma once

namespace quadlo::engine {
class Node;
}

namespace quadlo::app::scenes {

// The settings screen on the menu's canvas, laid out for the 1080 x 1920 portrait reference.
void SettingsScreen(engine::Node& canvas);

} // namespace quadlo::app::scenes
