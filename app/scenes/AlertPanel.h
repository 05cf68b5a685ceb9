#pragma once

#include <string>

namespace quadlo::engine {
class Node;
}
namespace quadlo::ui {
class UIAlert;
}

namespace quadlo::app::scenes {

// Above every screen, toast and video of the game.
inline constexpr int AlertSortOrder = 2000;

// A hidden modal alert on a canvas of its own named `name` under `parent`: a dimmed backdrop
// that takes every touch, a panel with the title, the message and a row of up to two buttons
// that stays centred however many show. Destroying the returned component's node removes it all.
quadlo::ui::UIAlert& AlertPanel(engine::Node& parent, const std::string& name);

} // namespace quadlo::app::scenes
