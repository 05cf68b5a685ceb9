/*
 * Builds the gold shop, the overlay of a purchase and the ad video as node trees, and hands their
 * widgets to the UI components that drive them. The builders add a component to a node, make the
 * children with the helpers from ScreenParts and store the children's addresses in the component's
 * fields; what happens on the screen later is up to those components. The stored pointers are good
 * only while the tree stands, so a child must not be removed while a field still names it.
 * GoldShop adds one row per pack of the catalogue and still builds the rest when the catalogue
 * cannot be read.
 */
#include "app/scenes/ShopScreens.h"

#include "app/scenes/ScreenParts.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "protocol/CatalogueError.h"
#include "protocol/PackCatalogue.h"
#include "ui/UIAdVideo.h"
#include "ui/UIClosableScreen.h"
#include "ui/UICloseAnimation.h"
#include "ui/UIFreeGoldAdButton.h"
#include "ui/UIGoldFreeGold.h"
#include "ui/UIGoldShopEntry.h"
#include "ui/UIGoldShopScreen.h"
#include "ui/UIPurchasedScreen.h"
#include "ui/UISafeArea.h"
#include "ui/UITextArray.h"

#include <memory>
#include <string>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
namespace anim = engine::anim;
namespace eui = engine::ui;
using namespace parts;

// Works from the right in steps of three, so a comma already inserted does not move the places
// still to come. 1234567 gets one at 4, then one at 1, and becomes "1,234,567 gold"; 500 starts at
// 0 and gets none.
std::string ShopPackTitle(int gold)
{
    std::string digits = std::to_string(gold);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits + " gold";
}

// A short shrink of the whole screen before it hides.
quadlo::ui::UICloseAnimation& ShopCloseClip(Node& node)
{
    node.AddComponent<anim::Animation>();
    auto& close = node.AddComponent<quadlo::ui::UICloseAnimation>();
    close.Clip = std::make_shared<anim::Clip>("close");
    close.Clip->Scale("", {{0, {1, 1, 1}}, {0.15f, {0.92f, 0.92f, 1}}}, anim::Interpolation::Smooth);
    return close;
}

// Rows stand 200 apart and are 170 tall, which leaves a gap of 30: index 0 sits at -110, index 1
// at -310. The price label starts empty, as only the id and the gold are read from the pack here;
// the entry reaches the label through its UITextArray. The screen keeps a pointer to each entry,
// in the order of the calls.
void ShopEntry(Node& list, const wire::PackCatalogue::Pack& pack, int index, quadlo::ui::UIGoldShopScreen& screen)
{
    Node& row = Box(list, pack.id, {0.5f, 1}, {0, -110.0f - 200.0f * static_cast<float>(index)}, {860, 170});
    row.AddComponent<eui::Image>(engine::render::Picture{"ui/button"}, GoldButton);
    row.AddComponent<eui::Button>();
    Node& coin = Box(row, "Coin", {0, 0.5f}, {80, 0}, {90, 90});
    // The coin lies on top of the row's button, so it is left out of hit testing and a tap on it
    // still counts for the row.
    coin.AddComponent<eui::Image>(engine::render::Picture{"ui/coin"}, Gold).SetRaycastTarget(false);
    auto& title = Text(row, "Gold", ShopPackTitle(pack.gold), 52, {0, 0.5f}, {330, 0}, {400, 100});
    title.SetColor(glm::vec4(1.0f));
    auto& price = Text(row, "Price", "", 48, {1, 0.5f}, {-130, 0}, {240, 100});
    price.SetColor(glm::vec4(1.0f));
    auto& prices = row.AddComponent<quadlo::ui::UITextArray>();
    prices.Texts = {&price};
    auto& entry = row.AddComponent<quadlo::ui::UIGoldShopEntry>();
    entry.ProductId = pack.id;
    entry.Price = &prices;
    screen.ProductEntries.push_back(&entry);
}

// The claim button and the countdown stand in the same place, so they are readable only one at a
// time; UIGoldFreeGold gets both. The box is 410 wide and 215 left of the middle, AdPanel's as far
// to the right, which leaves 20 between the two.
void FreeGoldPanel(Node& panel)
{
    Node& node = Box(panel, "FreeGold", {0.5f, 0}, {-215, 190}, {410, 230});
    auto& free = node.AddComponent<quadlo::ui::UIGoldFreeGold>();
    Text(node, "Title", "Free gold", 44, {0.5f, 1}, {0, -35}, {400, 70});
    auto& claim = Tinted(Button(node, "ClaimButton", "Claim +100", {0.5f, 0}, {0, 75}, {380, 130}), Green);
    free.ClaimButton = &claim.GetNode();
    auto& countdown = Text(node, "Countdown", "", 48, {0.5f, 0}, {0, 75}, {380, 110});
    countdown.SetColor(Gold);
    free.CountdownText = &countdown;
}

void AdPanel(Node& panel)
{
    Node& node = Box(panel, "FreeGoldAd", {0.5f, 0}, {215, 190}, {410, 230});
    auto& ad = node.AddComponent<quadlo::ui::UIFreeGoldAdButton>();
    ad.ToggleShopScreen = true;
    Text(node, "Title", "Watch a video", 44, {0.5f, 1}, {0, -35}, {400, 70});
    auto& button = Tinted(Button(node, "AdButton", "", {0.5f, 0}, {0, 75}, {380, 130}), Green);
    Node& buttonNode = button.GetNode();
    // The coin and the amount take the place of a caption. This relies on Button making a child
    // named "Label" that carries a Label component.
    buttonNode.FindChild("Label")->GetComponent<eui::Label>()->SetText("");
    Node& coin = Box(buttonNode, "Coin", {0.5f, 0.5f}, {-90, 0}, {64, 64});
    coin.AddComponent<eui::Image>(engine::render::Picture{"ui/coin"}, Gold).SetRaycastTarget(false);
    auto& amount = Text(buttonNode, "Amount", "", 48, {0.5f, 0.5f}, {40, 0}, {200, 90});
    amount.SetColor(glm::vec4(1.0f));
    auto& amounts = node.AddComponent<quadlo::ui::UITextArray>();
    amounts.Texts = {&amount};
    ad.Button = &buttonNode;
    ad.ClaimAmount = &amounts;
}

} // namespace

void GoldShop(Node& canvas)
{
    Node& node = Layer(canvas, "GoldShop");
    auto& screen = node.AddComponent<quadlo::ui::UIGoldShopScreen>();
    auto& closable = node.AddComponent<quadlo::ui::UIClosableScreen>();
    closable.Animations = {&ShopCloseClip(node)};
    screen.Closable = &closable;

    // Made before the frame, so it lies behind it and gets the taps that miss the frame.
    Node& background = Panel(node, "Background", Dim);
    background.AddComponent<eui::Button>();
    screen.Background = &background;

    Node& safe = Layer(node, "Safe");
    safe.AddComponent<quadlo::ui::UISafeArea>();
    Node& frame = Box(safe, "Frame", {0.5f, 0.5f}, {0, 0}, {960, 1400});
    frame.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Text(frame, "Title", "Gold shop", 72, {0.5f, 1}, {0, -90}, {900, 110});
    // Tapping beside the frame closes the shop too, but a newcomer looks for a button.
    auto& close = Tinted(Button(frame, "CloseButton", "\u00d7", {1, 1}, {-90, -90}, {120, 120}), Red);
    close.GetNode().FindChild("Label")->GetComponent<eui::Label>()->SetFontSize(72);
    // Takes the same way out as a tap on the background. The screen is captured by reference,
    // which holds because the button hangs below the screen's own node.
    close.OnClick().AddListener([&screen] { screen.OnClickBackground(); });

    Node& buy = Box(frame, "PanelBuy", {0.5f, 1}, {0, -570}, {960, 800});
    buy.GetComponent<eui::Element>()->SetRaycastTarget(false);
    screen.PanelBuy = &buy;
    // When Load throws a CatalogueError no row has been added yet, and the shop goes on with an
    // empty panel. Other exceptions leave the function.
    try {
        const auto packs = wire::PackCatalogue::Load(wire::DefaultAssetsDir());
        int index = 0;
        for (const auto& pack : packs.packs)
            ShopEntry(buy, pack, index++, screen);
    } catch (const wire::CatalogueError&) {
        // The shop then offers no packs; the reason is logged where the store reads the file.
    }

    // Fills the same rectangle as PanelBuy and is made after it, so its empty area must not take
    // part in hit testing, or it could catch taps meant for the pack rows.
    Node& unavailable = Box(frame, "PanelUnavailable", {0.5f, 1}, {0, -570}, {960, 800});
    unavailable.GetComponent<eui::Element>()->SetRaycastTarget(false);
    auto& sorry = Text(unavailable, "Text", "The store is not available right now.\nPlease try again later.", 48,
                       {0.5f, 0.5f}, {0, 0}, {860, 300});
    sorry.SetWrap(true);
    screen.PanelUnavailable = &unavailable;

    FreeGoldPanel(frame);
    AdPanel(frame);
}

void PurchasedOverlay(Node& canvas)
{
    Node& node = Panel(canvas, "PurchasedScreen", Dim);
    auto& overlay = node.AddComponent<quadlo::ui::UIPurchasedScreen>();

    Node& spinner = Box(node, "Spinner", {0.5f, 0.5f}, {0, 0}, {200, 200});
    spinner.AddComponent<eui::Image>(engine::render::Picture{"ui/spinner"}, Gold).SetRaycastTarget(false);
    auto& turn = spinner.AddComponent<anim::Animation>();
    auto clip = std::make_shared<anim::Clip>("spin");
    // One turn a second. 0 and -360 degrees look the same, so the loop starts again without a
    // jump, and the key at -180 fixes the direction of the turn.
    clip->Rotation("", {{0, {0, 0, 0}}, {0.5f, {0, 0, -180}}, {1.0f, {0, 0, -360}}});
    clip->SetWrap(anim::WrapMode::Loop);
    turn.AddClip(clip);
    turn.SetPlayAutomatically(true);
    overlay.Spinner = &spinner;

    Node& card = Box(node, "Card", {0.5f, 0.5f}, {0, 0}, {760, 620});
    card.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Text(card, "Title", "You got", 56, {0.5f, 1}, {0, -90}, {700, 90});
    Node& coin = Box(card, "Coin", {0.5f, 0.5f}, {0, 80}, {150, 150});
    coin.AddComponent<eui::Image>(engine::render::Picture{"ui/coin"}, Gold).SetRaycastTarget(false);
    // Clear of the button below it.
    auto& amount = Text(card, "Amount", "", 80, {0.5f, 0.5f}, {0, -70}, {700, 120});
    amount.SetColor(Gold);
    overlay.AmountText = &amount;
    overlay.CloseButton = &Tinted(Button(card, "CloseButton", "OK", {0.5f, 0}, {0, 100}, {400, 130}), Green).GetNode();
    overlay.Card = &card;
}

quadlo::ui::UIAdVideo& AdVideo(Node& root)
{
    // The sort order, far over the 10 of the tutorial's overlay.
    Node& canvas = Canvas(root, "AdCanvas", 1000);
    Node& node = Panel(canvas, "AdVideo", {0.02f, 0.02f, 0.05f, 0.97f});
    auto& video = node.AddComponent<quadlo::ui::UIAdVideo>();
    Text(node, "Title", "Advertisement", 72, {0.5f, 0.5f}, {0, 300}, {1000, 110});
    auto& status = Text(node, "Status", "", 44, {0.5f, 0.5f}, {0, 0}, {1000, 200});
    status.SetWrap(true);
    video.Status = &status;
    video.CloseButton = &Tinted(Button(node, "CloseButton", "Close", {1, 1}, {-170, -150}, {260, 130}), Red).GetNode();
    // The node owns the component, so the reference is good for as long as the canvas stays under
    // the root.
    return video;
}

} // namespace quadlo::app::scenes
