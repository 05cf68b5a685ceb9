/*
 * Assembles nodes and components into the pieces that the authored screens are made of. The small
 * builders stack: a Panel is a Layer with an image, while Text, Button and Flag start from a Box,
 * and Counter starts from Text. Each adds its nodes under the given parent and returns a reference
 * into that tree, which callers use for further wiring. The larger pieces also connect components
 * to each other by plain pointers, so the nodes they point to must live as long as the components
 * that hold them.
 */
#include "app/scenes/ScreenParts.h"

#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/UIClosableScreen.h"
#include "ui/UICloseAnimation.h"
#include "ui/UIFlag.h"
#include "ui/UITextIntScaler.h"
#include "view/UIButtonSound.h"
#include "view/UIGoldAnimation.h"
#include "view/UIGoldAnimationRoot.h"
#include "view/UIInGamePlayer.h"

#include <array>
#include <memory>

namespace quadlo::app::scenes::parts {
namespace {

using engine::Node;
namespace ui = engine::ui;
namespace anim = engine::anim;

// The countries the game shows flags of, each as picture "flag/<code>".
constexpr std::array Countries = {"AR", "AT", "AU", "BE", "BR", "CA", "CH", "CN", "CZ", "DE", "DK", "ES",
                                  "FI", "FR", "GB", "GR", "HU", "IE", "IN", "IT", "JP", "KR", "MX", "NL",
                                  "NO", "NZ", "PL", "PT", "RO", "RU", "SE", "TR", "UA", "US", "ZA"};

// A coin's flight along a curve from `from` to `to`, growing and shrinking on the way.
std::shared_ptr<anim::Clip> CoinClip(const std::string& name, glm::vec2 from, glm::vec2 to, float lift)
{
    auto clip = std::make_shared<anim::Clip>(name);
    // The curve bends at the midpoint, moved up by the lift. From (-280, -420) to (0, 120) the
    // midpoint is (-140, -150); a lift of 160 makes it (-140, 10), and one of -120 makes it (-140,
    // -270).
    const glm::vec2 middle = (from + to) * 0.5f + glm::vec2(0, lift);
    // The empty path means the node that plays the clip, so one clip serves any coin.
    clip->Position("", {{0.0f, {from, 0}}, {0.35f, {middle, 0}}, {0.7f, {to, 0}}}, anim::Interpolation::Smooth);
    clip->Scale("", {{0.0f, {0.6f, 0.6f, 1}}, {0.35f, {1.2f, 1.2f, 1}}, {0.7f, {0.4f, 0.4f, 1}}});
    // Seen only while it flies; it stays where it landed, unseen, until it flies again.
    clip->Value("", "alpha", {{0.0f, {1, 0, 0}}, {0.65f, {1, 0, 0}}, {0.7f, {0, 0, 0}}});
    return clip;
}

} // namespace

Node& Canvas(Node& parent, const std::string& name, int sortOrder)
{
    Node& node = parent.AddChild(name);
    node.AddComponent<ui::Canvas>().SetSortOrder(sortOrder);
    return node;
}

Node& Layer(Node& parent, const std::string& name)
{
    Node& node = parent.AddChild(name);
    node.AddComponent<ui::Element>().Stretch();
    return node;
}

Node& Panel(Node& parent, const std::string& name, glm::vec4 colour)
{
    Node& node = Layer(parent, name);
    // An image without a picture shows just the colour. It is also what takes the touches, and the
    // one thing that sets a Panel apart from a Layer.
    node.AddComponent<ui::Image>(engine::render::Picture{}, colour);
    return node;
}

Node& Box(Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size)
{
    Node& node = parent.AddChild(name);
    // Without a pivot argument the node is placed by its centre. A caller that wants to place it
    // by an edge calls Place again with a pivot, as Badge does.
    node.AddComponent<ui::Element>().Place(anchor, position, size);
    return node;
}

ui::Label& Text(Node& parent, const std::string& name, const std::string& text, float fontSize, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size)
{
    return Box(parent, name, anchor, position, size).AddComponent<ui::Label>(text, fontSize);
}

ui::Button& Button(Node& parent, const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size)
{
    Node& node = Box(parent, name, anchor, position, size);
    node.AddComponent<ui::Image>(engine::render::Picture{"ui/button"}, glm::vec4(0.2f, 0.5f, 0.9f, 1.0f));
    auto& button = node.AddComponent<ui::Button>();
    node.AddComponent<view::UIButtonSound>();
    Node& label = Layer(node, "Label");
    label.AddComponent<ui::Label>(text, 48.0f);
    return button;
}

ui::Button& Tinted(ui::Button& button, glm::vec4 colour)
{
    // Expects an Image on the button's own node, as Button puts there.
    button.GetNode().GetComponent<ui::Image>()->SetColor(colour);
    return button;
}

quadlo::ui::UIClosableScreen& Closable(Node& screen, const std::vector<Node*>& shrinking)
{
    auto& closable = screen.AddComponent<quadlo::ui::UIClosableScreen>();
    for (Node* node : shrinking) {
        // A node that already has an Animation keeps it, and the close clip plays through that
        // one. A node listed twice would still get two close animations.
        if (!node->GetComponent<engine::anim::Animation>())
            node->AddComponent<engine::anim::Animation>();
        auto& close = node->AddComponent<quadlo::ui::UICloseAnimation>();
        close.Clip = std::make_shared<engine::anim::Clip>("close");
        // Shrinks to 30 percent within 0.2 seconds. Each node gets its own clip and its own entry
        // in the screen's list; with no nodes given, the list stays empty.
        close.Clip->Scale("", {{0, {1, 1, 1}}, {0.2f, {0.3f, 0.3f, 1}}}, engine::anim::Interpolation::Smooth);
        closable.Animations.push_back(&close);
    }
    return closable;
}

quadlo::ui::UITextIntScaler& Counter(Node& parent, const std::string& name, float fontSize, glm::vec2 anchor,
                                     glm::vec2 position, glm::vec2 size)
{
    ui::Label& label = Text(parent, name, "00", fontSize, anchor, position, size);
    label.SetColor(Gold);
    // The scaler sits on the label's own node, so a clip that names this node can drive both the
    // count and the node's scale.
    auto& counter = label.GetNode().AddComponent<quadlo::ui::UITextIntScaler>();
    counter.Text = &label;
    return counter;
}

quadlo::ui::UIFlag& Flag(Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size)
{
    Node& node = Box(parent, name, anchor, position, size);
    auto& image = node.AddComponent<ui::Image>(engine::render::Picture{"flag/unknown"});
    // Lets a tap on the flag reach what lies behind it, such as the opponent's badge.
    image.SetRaycastTarget(false);
    image.SetPreserveAspect(true);
    auto& flag = node.AddComponent<quadlo::ui::UIFlag>();
    flag.target = &image;
    flag.fallback = {"flag/unknown"};
    for (const char* code : Countries)
        flag.flags.push_back({std::string("flag/") + code});
    return flag;
}

Node& Badge(Node& parent, const std::string& name, match::model::PlayerSide side, glm::vec2 anchor, glm::vec2 position)
{
    const bool local = side == match::model::PlayerSide::Local;
    Node& node = Box(parent, name, anchor, position, {440, 140});
    // The pivot is the badge's outer edge: left for the local player, right for the opponent. At
    // 40 units from the left the local badge spans 40 to 480, and the opponent's mirrors it at -40
    // from the right.
    node.GetComponent<ui::Element>()->Place(anchor, position, {440, 140}, {local ? 0.0f : 1.0f, 0.5f});
    // Only the opponent's badge takes taps (it opens the opponent's profile).
    node.AddComponent<ui::Image>(engine::render::Picture{"ui/badge"}, glm::vec4(0, 0, 0, 0.4f))
        .SetRaycastTarget(!local);
    auto& badge = node.AddComponent<view::UIInGamePlayer>();
    badge.PlayerType = side;
    // Flag and name are mirrored by side as well. In the local badge, 440 wide, the flag covers 20
    // to 120 and the name 130 to 430, so they leave a gap of 10.
    badge.Flag = &Flag(node, "Flag", {local ? 0.0f : 1.0f, 0.5f}, {local ? 70.0f : -70.0f, 0}, {100, 70});
    badge.Name = &Text(node, "Name", "", 40, {0.5f, 0.5f}, {local ? 60.0f : -60.0f, 0}, {300, 60});
    badge.Name->SetAlign(local ? ui::TextAlign::Left : ui::TextAlign::Right);
    return node;
}

view::UIGoldAnimationRoot& GoldFlight(Node& parent, const std::string& name, const std::vector<CoinPath>& paths,
                                      int coins)
{
    Node& node = Layer(parent, name);
    auto& root = node.AddComponent<view::UIGoldAnimationRoot>();
    // Slightly longer than the 0.7 seconds of a coin clip; look at both when either changes.
    root.StopDelay = 0.8f;
    std::vector<std::shared_ptr<anim::Clip>> clips;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Each path yields a high and a low clip, and the index keeps their names apart: two paths
        // give coin-0-high, coin-0-low, coin-1-high and coin-1-low.
        clips.push_back(CoinClip("coin-" + std::to_string(i) + "-high", paths[i].from, paths[i].to, 160.0f));
        clips.push_back(CoinClip("coin-" + std::to_string(i) + "-low", paths[i].from, paths[i].to, -120.0f));
    }
    for (int i = 0; i < coins; ++i) {
        // The clips move the coin from the flight's centre, where it waits unseen.
        Node& coinNode = Box(node, "Coin" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {64, 64});
        // Starts with alpha 0, because the coin sits at the centre until a clip moves it; the
        // clip's alpha track makes it visible.
        coinNode.AddComponent<ui::Image>(engine::render::Picture{"ui/coin"}, glm::vec4(glm::vec3(Gold), 0.0f))
            .SetRaycastTarget(false);
        auto& coin = coinNode.AddComponent<view::UIGoldAnimation>();
        coin.Anim = &coinNode.AddComponent<anim::Animation>();
        // The coins share the clip objects, so a change to one clip would show in all of them.
        coin.Clips = clips;
        // Spreads the starts over up to 0.6 seconds, so that the coins do not fly as one clump.
        coin.RandomStartTimeRange = 0.6f;
        coin.Root = &root;
    }
    // Switched off only once the whole flight is built; whoever runs it activates this node.
    node.SetActive(false);
    return root;
}

} // namespace quadlo::app::scenes::parts
