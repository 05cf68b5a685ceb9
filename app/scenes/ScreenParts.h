#pragma once

#include "match/Models.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Button;
class Label;
} // namespace quadlo::engine::ui
namespace quadlo::ui {
class UIClosableScreen;
class UIFlag;
class UITextIntScaler;
} // namespace quadlo::ui
namespace quadlo::view {
class UIGoldAnimationRoot;
}

// Building blocks of the authored match and matchmaking screens, laid out for the 1080 x 1920
// portrait reference.
namespace quadlo::app::scenes::parts {

// The screens' colours: gold for gold, green for play and accept, red for give-up and reject,
// slate for panels over the scene.
inline constexpr glm::vec4 Gold{1.0f, 0.8f, 0.2f, 1.0f};
inline constexpr glm::vec4 Dim{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 Green{0.2f, 0.72f, 0.35f, 1.0f};
inline constexpr glm::vec4 Red{0.85f, 0.25f, 0.22f, 1.0f};
inline constexpr glm::vec4 Blue{0.2f, 0.5f, 0.9f, 1.0f};
inline constexpr glm::vec4 Slate{0.12f, 0.14f, 0.2f, 0.85f};
// Slate for a screen that must hide the one under it (the shop, the settings, the profiles).
inline constexpr glm::vec4 SlateSolid{0.12f, 0.14f, 0.2f, 0.97f};
// Buttons that spend gold.
inline constexpr glm::vec4 GoldButton{0.85f, 0.62f, 0.1f, 1.0f};
// A notice over the screens: blue, and nearly opaque over slate panels of its own colour.
inline constexpr glm::vec4 NoticeBlue{0.15f, 0.34f, 0.68f, 0.97f};
// Something wrong that the player cannot act on (a lost connection).
inline constexpr glm::vec4 WarningRed{0.72f, 0.22f, 0.16f, 0.95f};

// A canvas drawn over the field (`sortOrder` above the field's touch area).
engine::Node& Canvas(engine::Node& parent, const std::string& name, int sortOrder);
// A group that fills its parent and lets touches through to what lies below.
engine::Node& Layer(engine::Node& parent, const std::string& name);
// A full-screen panel with a background colour; it takes the touches that reach it.
engine::Node& Panel(engine::Node& parent, const std::string& name, glm::vec4 colour);
// A box of `size` whose centre lies `position` away from `anchor` of the parent.
engine::Node& Box(engine::Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
engine::ui::Label& Text(engine::Node& parent, const std::string& name, const std::string& text, float fontSize,
                        glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A button with a label that plays the click sound.
engine::ui::Button& Button(engine::Node& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                           glm::vec2 position, glm::vec2 size);
// The button in `colour`.
engine::ui::Button& Tinted(engine::ui::Button& button, glm::vec4 colour);
// Makes `screen` closable: each of `shrinking` shrinks away quickly when it closes.
ui::UIClosableScreen& Closable(engine::Node& screen, const std::vector<engine::Node*>& shrinking);
// A label that counts between two numbers.
ui::UITextIntScaler& Counter(engine::Node& parent, const std::string& name, float fontSize, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size);
// A flag picture for every country the game knows, named by its lower-case code.
ui::UIFlag& Flag(engine::Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A player's badge: flag and name of the side, tapping the opponent's opens its profile.
engine::Node& Badge(engine::Node& parent, const std::string& name, match::model::PlayerSide side, glm::vec2 anchor,
                    glm::vec2 position);
// Where coins fly, relative to the centre of their flight.
struct CoinPath {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
};
// A hidden flight of `coins` coins, each flying one of the paths (on a high or a low curve)
// after another while it runs; it shows when activated.
view::UIGoldAnimationRoot& GoldFlight(engine::Node& parent, const std::string& name, const std::vector<CoinPath>& paths,
                                      int coins = 8);

} // namespace quadlo::app::scenes::parts
