/*
 * Builds the screens that lie over a match's board: one canvas with the in-game overlay, chat,
 * give-up menu, results, level-up and loot. The builder functions create nodes, attach view
 * components and hand them pointers to the child nodes, labels and animations they work with.
 * Animation clips address their targets by child path, so a node's name is part of the contract
 * with the clips that move it. Sibling order matters too, since later siblings draw over earlier
 * ones. Chat bubbles are not built with the canvas: they are registered as templates, under the
 * names the chat display is given, and have to be registered before the first bubble is made.
 */
#include "app/scenes/MatchScreens.h"

#include "app/scenes/InGameScene.h"
#include "app/scenes/ScreenParts.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Pager.h"
#include "engine/ui/Slider.h"
#include "ui/UIChatDisplay.h"
#include "ui/UIChatMenu.h"
#include "ui/UIChatMessage.h"
#include "ui/UIChatMessageButton.h"
#include "ui/UIChatOpenButton.h"
#include "ui/UIClosableScreen.h"
#include "ui/UITextIntScaler.h"
#include "view/EmojiDB.h"
#include "view/ObjectTemplates.h"
#include "view/Spinner.h"
#include "view/UIAutoSound.h"
#include "view/UIBGTimeWarning.h"
#include "view/UIBGWarning.h"
#include "view/UIGameOver.h"
#include "view/UIGameOverAnimation.h"
#include "view/UIGameOverBoostAds.h"
#include "view/UIGameOverScreen.h"
#include "view/UIGoldAnimationRoot.h"
#include "view/UIInGameMenu.h"
#include "view/UIInGameMenuButton.h"
#include "view/UIInGamePlayerTimer.h"
#include "view/UIInGamePlayerTurn.h"
#include "view/UIInGameScreen.h"
#include "view/UIInGameWarmup.h"
#include "view/UILevelUpScreen.h"
#include "view/UILootScreen.h"

#include <memory>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
using match::model::PlayerSide;
namespace anim = engine::anim;
namespace ui = engine::ui;
using namespace parts;

// Where the players' badges sit, relative to the screen's centre: the corners at the top.
constexpr glm::vec2 LocalCorner{-400.0f, 820.0f};
// The result screen's gold flights end at these two points. Player() places the badges with its
// own anchors and offsets, so moving a badge means adjusting its corner here as well.
constexpr glm::vec2 OtherCorner{400.0f, 820.0f};
// How close to its end a turn warns.
constexpr float TimeWarningSeconds = 5.0f;

// The scale begins and ends at 1, so the loop has no visible jump. With 0.5 seconds and a growth
// of 1.25 it peaks at 0.25 s and is back to normal at 0.5 s.
std::shared_ptr<anim::Clip> Pulse(const std::string& name, float seconds, float grow)
{
    auto clip = std::make_shared<anim::Clip>(name);
    clip->Scale("", {{0, {1, 1, 1}}, {seconds / 2, {grow, grow, 1}}, {seconds, {1, 1, 1}}},
                anim::Interpolation::Smooth);
    clip->SetWrap(anim::WrapMode::Loop);
    return clip;
}

// Only the first component of each key carries the alpha. It rises to `peak` at half time and
// returns to 0, so a flash played once leaves nothing on the screen and a looping one has no seam.
std::shared_ptr<anim::Clip> Flash(const std::string& name, float seconds, float peak, anim::WrapMode wrap)
{
    auto clip = std::make_shared<anim::Clip>(name);
    clip->Value("", "alpha", {{0, {0, 0, 0}}, {seconds / 2, {peak, 0, 0}}, {seconds, {0, 0, 0}}},
                anim::Interpolation::Smooth);
    clip->SetWrap(wrap);
    return clip;
}

// A player's badge with its turn highlight and its timer bar below it.
void Player(Node& overlay, const std::string& name, PlayerSide side)
{
    // Everything below is mirrored on this flag: the local badge hangs 40 units in from the top
    // left corner, the other one 40 units in from the top right.
    const bool local = side == PlayerSide::Local;
    Node& badge = Badge(overlay, name, side, {local ? 0.0f : 1.0f, 1.0f}, {local ? 40.0f : -40.0f, -140.0f});
    auto& turn = badge.AddComponent<view::UIInGamePlayerTurn>();
    turn.PlayerType = side;
    turn.ScaleEasing = engine::anim::Ease::OutBack;

    Node& bar = Box(badge, "Timer", {0.5f, 0.0f}, {0, -20}, {400, 24});
    bar.AddComponent<ui::Image>(engine::render::Picture{}, glm::vec4(1, 1, 1, 0.2f)).SetRaycastTarget(false);
    Node& fill = Layer(bar, "Fill");
    fill.AddComponent<ui::Image>(engine::render::Picture{}, Gold).SetRaycastTarget(false);
    auto& slider = bar.AddComponent<ui::Slider>();
    // The slider only displays the time; the player must not be able to drag it.
    slider.SetInteractable(false);
    // Each fill is rooted at the outer side of the screen, so the two bars shrink away from the
    // centre as mirror images.
    slider.SetDirection(local ? ui::SliderDirection::LeftToRight : ui::SliderDirection::RightToLeft);
    slider.SetFill(&fill);
    Node& warning = bar.AddChild("Warning");
    auto& warn = warning.AddComponent<anim::Animation>();
    warn.AddClip(Pulse("timer-warning", 0.5f, 1.25f));

    auto& timer = bar.AddComponent<view::UIInGamePlayerTimer>();
    timer.PlayerType = side;
    timer.Slider = &slider;
    timer.TimeWarning = &warn;
    // The same limit is given to the red vignette in Overlay(), so bar and background warn at the
    // same moment.
    timer.TimeWarningTime = TimeWarningSeconds;
}

// The shadow is created before the number so that it lies behind it, offset by 8 units to the
// right and down. Both labels are listed in Texts because they have to show the same digit.
void Countdown(Node& overlay)
{
    Node& node = Layer(overlay, "Warmup");
    auto& warmup = node.AddComponent<view::UIInGameWarmup>();
    auto& shadow = Text(node, "CountShadow", "3", 220, {0.5f, 0.55f}, {8, -8}, {400, 300});
    shadow.SetColor({0, 0, 0, 0.5f});
    auto& number = Text(node, "Count", "3", 220, {0.5f, 0.55f}, {0, 0}, {400, 300});
    number.SetColor(Gold);
    warmup.Texts = {&shadow, &number};
    warmup.AnimGO = &node;
    warmup.Anim = std::make_shared<anim::Clip>("countdown");
    // The clip's paths are relative to AnimGO: these keys scale the whole node, so number and
    // shadow shrink together, while the alpha keys address the child "Count" by name. One run
    // lasts one second.
    warmup.Anim->Scale("", {{0, {1.6f, 1.6f, 1}}, {0.25f, {1, 1, 1}}, {1, {0.9f, 0.9f, 1}}});
    warmup.Anim->Value("Count", "alpha", {{0, {0, 0, 0}}, {0.2f, {1, 0, 0}}, {0.8f, {1, 0, 0}}, {1, {0, 0, 0}}});
}

void Menu(Node& canvas)
{
    Node& background = Panel(canvas, "Menu", Dim);
    auto& menu = background.AddComponent<view::UIInGameMenu>();
    Node& panel = Box(background, "Panel", {0.5f, 0.5f}, {0, 0}, {760, 520});
    panel.AddComponent<ui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.12f, 0.14f, 0.2f, 1));
    Text(panel, "Title", "Give up this match?", 56, {0.5f, 1}, {0, -90}, {700, 100});
    Text(panel, "Note", "Your stake goes to your opponent.", 38, {0.5f, 0.5f}, {0, 30}, {700, 80});
    auto& giveup = Button(panel, "GiveupButton", "Give up", {0.5f, 0}, {0, 110}, {420, 130});
    menu.GiveupButton = &giveup.GetNode();
    // The spinner takes the same spot as the give-up button and starts inactive, so it can replace
    // the button without moving anything else in the panel.
    Node& spinner = Box(panel, "GiveupSpinner", {0.5f, 0}, {0, 110}, {110, 110});
    spinner.AddComponent<ui::Image>(engine::render::Picture{"ui/spinner"}).SetRaycastTarget(false);
    spinner.AddComponent<view::Spinner>(glm::vec3(0, 0, -360), view::Space::Self);
    spinner.SetActive(false);
    menu.GiveupSpinner = &spinner;
}

// Both vignettes are added first, which keeps them beneath the badges, the pot and the buttons.
// They cover the full screen, so their raycasts are off; otherwise they could catch touches meant
// for what lies behind them.
void Overlay(Node& canvas)
{
    Node& overlay = Layer(canvas, "InGameScreen");
    auto& screen = overlay.AddComponent<view::UIInGameScreen>();

    Node& warningNode = Layer(overlay, "TimeWarning");
    // The tint starts with alpha 0: nothing red is seen until the clip below raises it.
    warningNode.AddComponent<ui::Image>(engine::render::Picture{"ui/vignette"}, glm::vec4(0.9f, 0.1f, 0.1f, 0))
        .SetRaycastTarget(false);
    auto& warningAnim = warningNode.AddComponent<anim::Animation>();
    warningAnim.AddClip(Flash("bg-warning", 1.0f, 0.5f, anim::WrapMode::Loop));
    auto& bgWarning = warningNode.AddComponent<view::UIBGTimeWarning>();
    bgWarning.TimeWarning = &warningAnim;
    bgWarning.TimeWarningTime = TimeWarningSeconds;

    Node& hint = Layer(overlay, "TutorialHint");
    hint.AddComponent<ui::Image>(engine::render::Picture{"ui/vignette"}, glm::vec4(1, 0.6f, 0, 0))
        .SetRaycastTarget(false);
    auto& hintAnim = hint.AddComponent<anim::Animation>();
    // Played once per hint, unlike the looping time warning above.
    hintAnim.AddClip(Flash("hint", 0.8f, 0.6f, anim::WrapMode::Once));
    hint.AddComponent<view::UIBGWarning>().Anim = &hintAnim;

    // The pot sits on a dark plate like the badges beside it, which hide its edges: the backdrop
    // behind the top of the screen can be as white as its type (a cloud drifting past far out).
    Box(overlay, "PotPlate", {0.5f, 1}, {0, -130}, {150, 150})
        .AddComponent<ui::Image>(engine::render::Picture{"ui/badge"}, glm::vec4(0, 0, 0, 0.4f))
        .SetRaycastTarget(false);
    Player(overlay, "LocalPlayer", PlayerSide::Local);
    Player(overlay, "OtherPlayer", PlayerSide::Other);
    Text(overlay, "PotTitle", "Pot", 36, {0.5f, 1}, {0, -90}, {300, 50});
    screen.Pot = &Counter(overlay, "Pot", 64, {0.5f, 1}, {0, -150}, {300, 80});
    Countdown(overlay);

    auto& menuButton = Button(overlay, "MenuButton", "II", {1, 0}, {-90, 90}, {120, 120});
    menuButton.GetNode().AddComponent<view::UIInGameMenuButton>();
    auto& chatButton = Button(overlay, "ChatButton", "Chat", {0, 0}, {110, 90}, {180, 120});
    // The full name is needed because `ui` is an alias of engine::ui in this file and hides
    // quadlo::ui.
    chatButton.GetNode().AddComponent<quadlo::ui::UIChatOpenButton>();
}

// Where the bubbles of a side rise: beside that player's badge.
constexpr glm::vec2 BubbleSize{440.0f, 170.0f};

// Fills the root of a bubble template. The root arrives as a bare node, so it needs its own
// Element before it can be placed. Local bubbles sit at the left and remote ones at the right,
// mirrored around the centre and 470 units below the top edge.
void Bubble(Node& root, bool remote)
{
    root.AddComponent<ui::Element>().Place({remote ? 1.0f : 0.0f, 1.0f}, {remote ? -300.0f : 300.0f, -470.0f},
                                           BubbleSize);
    const glm::vec4 colour = remote ? glm::vec4(0.95f, 0.95f, 0.98f, 0.95f) : glm::vec4(0.3f, 0.62f, 0.95f, 0.95f);
    root.AddComponent<ui::Image>(engine::render::Picture{"ui/panel"}, colour).SetRaycastTarget(false);
    auto& message = root.AddComponent<quadlo::ui::UIChatMessage>();
    // The text box is the bubble less a margin: 440 x 170 becomes 410 x 150.
    auto& text = Text(root, "Text", "", 44, {0.5f, 0.5f}, {0, 0}, BubbleSize - glm::vec2(30, 20));
    text.SetColor(remote ? glm::vec4(0.1f, 0.12f, 0.18f, 1) : glm::vec4(1.0f));
    message.Text = &text;
    Node& emoji = Box(root, "Emoji", {0.5f, 0.5f}, {0, 0}, {140, 140});
    message.Emoji = &emoji;
    message.EmojiImage = &emoji.AddComponent<ui::Image>(engine::render::Picture{});
    message.EmojiImage->SetRaycastTarget(false);
    // A bubble starts as an empty text bubble; the emoji node stays off until a message needs it.
    emoji.SetActive(false);

    // Pops up, stays a while, fades and ends itself.
    auto clip = std::make_shared<anim::Clip>("bubble");
    clip->Scale("", {{0, {0.3f, 0.3f, 1}}, {0.2f, {1.1f, 1.1f, 1}}, {0.3f, {1, 1, 1}}}, anim::Interpolation::Smooth);
    // Alpha holds at 1 until 0.4 s before the end and then falls to 0. BubbleSeconds therefore has
    // to stay above 0.7, or the fade would begin before the pop above has finished at 0.3 s.
    clip->Value(
        "", "alpha",
        {{0, {1, 0, 0}}, {MatchScreens::BubbleSeconds - 0.4f, {1, 0, 0}}, {MatchScreens::BubbleSeconds, {0, 0, 0}}});
    // Fires exactly when the bubble has become invisible. Keep it on the last alpha key, or the
    // bubble would end in mid-fade or linger unseen.
    clip->AddEvent(MatchScreens::BubbleSeconds, "OnAnimationEnd");
    auto& animation = root.AddComponent<anim::Animation>();
    animation.AddClip(clip);
    // A bubble starts its clip by itself, so whoever creates it has no animation to trigger.
    animation.SetPlayAutomatically(true);
}

// The quick-chat menu: phrases on the first page, emojis on the second.
void ChatMenu(Node& canvas, const view::EmojiDB& emojis)
{
    Node& background = Panel(canvas, "ChatMenu", Dim);
    auto& menu = background.AddComponent<quadlo::ui::UIChatMenu>();
    Node& panel = Box(background, "ChatPanel", {0.5f, 0}, {0, 560}, {1000, 900});
    panel.AddComponent<ui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.12f, 0.14f, 0.2f, 0.95f));
    Closable(background, {&panel});

    Node& pagesNode = Box(panel, "ChatPages", {0.5f, 0.5f}, {0, -60}, {960, 760});
    // The area itself takes touches, so a drag that begins in a gap between two items still lands
    // on it. Clipping keeps the page that is scrolled out from showing beside the panel.
    pagesNode.GetComponent<ui::Element>()->SetRaycastTarget(true);
    pagesNode.GetComponent<ui::Element>()->SetClipsChildren(true);
    auto& pager = pagesNode.AddComponent<ui::Pager>();
    Node& content = Layer(pagesNode, "Content");
    pager.SetContent(&content);
    menu.snap = &pager;

    Node& phrases = Layer(content, "Messages");
    for (int i = 0; i < static_cast<int>(quadlo::ui::UIChatMessage::MsgStrings.size()); ++i) {
        // Rows are 72 high with a gap of 10. In the page of 760 the centre of the ninth row lies
        // at -326; a tenth would lie at -408, below the edge at -380, and be clipped.
        const float y = 330.0f - 82.0f * static_cast<float>(i);
        Node& item = Box(phrases, "Message" + std::to_string(i), {0.5f, 0.5f}, {0, y}, {900, 72});
        item.AddComponent<ui::Image>(engine::render::Picture{"ui/button"}, glm::vec4(0.25f, 0.3f, 0.42f, 1));
        // For a phrase, Type is its index in MsgStrings, so the order of that list decides what a
        // button sends.
        item.AddComponent<quadlo::ui::UIChatMessageButton>().Type = i;
        Text(item, "Label", std::string(quadlo::ui::UIChatMessage::MsgStrings[static_cast<std::size_t>(i)]), 40,
             {0.5f, 0.5f}, {0, 0}, {880, 70});
    }
    Node& faces = Layer(content, "Emojis");
    const int columns = 4;
    int i = 0;
    for (const view::Emoji& emoji : emojis.Emojis()) {
        // The grid goes by position in the catalogue, not by id, so gaps in the ids leave no
        // holes. Entry 5 falls in column 1, row 1: x = -115, y = 20. Three rows of four fit; a
        // fourth would be centred at -440, outside the page.
        const float x = -345.0f + 230.0f * static_cast<float>(i % columns);
        const float y = 250.0f - 230.0f * static_cast<float>(i / columns);
        Node& item = Box(faces, "Emoji" + std::to_string(emoji.id), {0.5f, 0.5f}, {x, y}, {200, 200});
        item.AddComponent<ui::Image>(engine::render::Picture{emoji.sprite});
        // An emoji button carries the catalogue id, not its place in the grid.
        item.AddComponent<quadlo::ui::UIChatMessageButton>().Type = emoji.id;
        ++i;
    }
    menu.menuMessages = &phrases;
    menu.menuEmojis = &faces;

    // The page switch shows the page it leads to.
    auto& toggle = Button(panel, "CarouselButton", "", {0.5f, 0}, {0, 80}, {360, 110});
    menu.CarouselButton = &toggle.GetNode();
    // The button's own label gives way to the two captions below. This relies on Button() creating
    // a child called "Label"; FindChild's result is used unchecked.
    toggle.GetNode().FindChild("Label")->SetActive(false);
    Node& toPhrases = Layer(toggle.GetNode(), "ToPhrases");
    Text(toPhrases, "Label", "Phrases", 44, {0.5f, 0.5f}, {0, 0}, {340, 100});
    Node& toEmojis = Layer(toggle.GetNode(), "ToEmojis");
    Text(toEmojis, "Label", "Emojis", 44, {0.5f, 0.5f}, {0, 0}, {340, 100});
    // Same order as the pages: phrases first, then emojis.
    menu.carouselEntries = {&toPhrases, &toEmojis};
}

void ChatDisplay(Node& canvas)
{
    Node& node = Layer(canvas, "ChatDisplay");
    auto& display = node.AddComponent<quadlo::ui::UIChatDisplay>();
    // These must be the names that AddTemplates() registers. Bubbles become children of this
    // full-screen layer, which is what their corner anchors refer to.
    display.bubbleLocal = MatchScreens::BubbleLocal;
    display.bubbleRemote = MatchScreens::BubbleRemote;
    display.bubbleParent = &node;
}

void Result(Node& canvas)
{
    Node& node = Panel(canvas, "GameOver", glm::vec4(0, 0, 0, 0.35f));
    auto& overlay = node.AddComponent<view::UIGameOver>();
    overlay.Duration = 3.0f;
    // Makes one centred result label and returns its node. All four share the same place, so only
    // one may be visible at a time.
    const auto result = [&](const char* name, const char* text, glm::vec4 colour) {
        auto& label = Text(node, name, text, 110, {0.5f, 0.6f}, {0, 0}, {1000, 260});
        label.SetColor(colour);
        return &label.GetNode();
    };
    overlay.buttonWin = result("Win", "You win!", Gold);
    overlay.ButtonPlayerLeft = result("PlayerLeft", "You win!<br><size=60>Your opponent left.</size>", Gold);
    overlay.buttonLoose = result("Loose", "You lose", {0.8f, 0.8f, 0.9f, 1});
    overlay.buttonDraw = result("Draw", "Draw", {1, 1, 1, 1});
    overlay.ButtonPlayerLeft->SetActive(false);
}

// A result clip: its title shows, the pot leaves while the gold flies.
std::shared_ptr<anim::Clip> ResultClip(const std::string& name, const std::string& title)
{
    auto clip = std::make_shared<anim::Clip>(name);
    // Each clip sets all three titles, not just its own: they are built active and on the same
    // spot, so one left out would show through the others. An empty title matches none of them and
    // turns all three off.
    for (const char* other : {"TitleWin", "TitleLose", "TitleDraw"})
        clip->Active(other, {{0, {title == other ? 1.0f : 0.0f, 0, 0}}});
    // Without this check an empty title would be passed on as the path of the scale keys.
    if (!title.empty())
        clip->Scale(title, {{0, {0.2f, 0.2f, 1}}, {0.4f, {1.1f, 1.1f, 1}}, {0.6f, {1, 1, 1}}});
    // The value runs from 0 to 1 as a share of the way, not as coordinates. Its keys at 0.6 and
    // 2.2 s match the two gold events below; change them together, or the pot and the flying gold
    // fall out of step.
    clip->Value("Pot", "Position", {{0.6f, {0, 0, 0}}, {2.2f, {1, 0, 0}}});
    // The offer is off from the first frame and comes on at 2.4 s, which is also the clip's
    // length, so a shorter length would cut this key off.
    clip->Active("BoostAds", {{0, {0, 0, 0}}, {2.4f, {1, 0, 0}}});
    clip->AddEvent(0.6f, "OnGoldAnimationStart");
    clip->AddEvent(2.2f, "OnGoldAnimationEnd");
    clip->SetLength(2.4f);
    return clip;
}

void GameOverScreen(Node& canvas)
{
    Node& node = Panel(canvas, "GameOverScreen", glm::vec4(0.05f, 0.06f, 0.1f, 0.85f));
    auto& screen = node.AddComponent<view::UIGameOverScreen>();
    auto& animation = node.AddComponent<anim::Animation>();
    screen.Animation = &animation;
    // The default clip, for a match without an outcome of the device's player: no title.
    animation.AddClip(ResultClip("gameover-end", ""));
    // The clips take their names from the screen component, so both sides agree on them without
    // repeating the strings.
    animation.AddClip(ResultClip(screen.ClipWin, "TitleWin"));
    animation.AddClip(ResultClip(screen.ClipLose, "TitleLose"));
    animation.AddClip(ResultClip(screen.ClipDraw, "TitleDraw"));

    // ResultClip() finds these titles, "Pot" and "BoostAds" by name as direct children of this
    // node. Renaming or nesting one of them breaks its keys.
    Text(node, "TitleWin", "Victory!", 120, {0.5f, 0.75f}, {0, 0}, {1000, 200}).SetColor(Gold);
    Text(node, "TitleLose", "Defeat", 120, {0.5f, 0.75f}, {0, 0}, {1000, 200});
    Text(node, "TitleDraw", "Draw", 120, {0.5f, 0.75f}, {0, 0}, {1000, 200});
    Text(node, "PotTitle", "Pot", 40, {0.5f, 0.5f}, {0, 120}, {400, 60});
    screen.Pot = &Counter(node, "Pot", 96, {0.5f, 0.5f}, {0, 20}, {600, 130});

    auto& gold = node.AddComponent<view::UIGameOverAnimation>();
    // Each flight is a pair of start and end relative to the centre. The start {0, 20} is where
    // the pot counter stands, so it has to follow if the counter moves. A win flies to the local
    // corner, a loss to the other one, and a draw to both.
    gold.AnimationWin = &GoldFlight(node, "GoldWin", {{{0, 20}, LocalCorner}});
    gold.AnimationLoose = &GoldFlight(node, "GoldLoose", {{{0, 20}, OtherCorner}});
    gold.AnimationDraw = &GoldFlight(node, "GoldDraw", {{{0, 20}, LocalCorner}, {{0, 20}, OtherCorner}});

    Node& offer = Layer(node, "BoostAds");
    auto& ads = offer.AddComponent<view::UIGameOverBoostAds>();
    // Boost and Recover occupy the same place, so they are alternatives and should not be shown
    // together.
    ads.Boost = &Button(offer, "Boost", "Watch a video: boost your prize", {0.5f, 0.3f}, {0, 0}, {860, 140}).GetNode();
    ads.Recover = &Button(offer, "Recover", "Watch a video: win back gold", {0.5f, 0.3f}, {0, 0}, {860, 140}).GetNode();
    offer.SetActive(false); // the result clip shows the offer once the gold has flown

    auto& quit = Button(node, "QuitButton", "Continue", {0.5f, 0.1f}, {0, 0}, {560, 150});
    // The listener holds a reference to the screen component. That component sits on the button's
    // parent node, so the two belong to the same tree.
    quit.OnClick().AddListener([&screen] { screen.OnClickQuit(); });
}

void LevelUp(Node& canvas)
{
    Node& node = Panel(canvas, "LevelUp", Dim);
    auto& screen = node.AddComponent<view::UILevelUpScreen>();
    // engine::Clip names a sound here, unlike the animation clips of engine::anim.
    node.AddComponent<view::UIAutoSound>(engine::Clip::Win);
    Text(node, "Title", "Level up!", 110, {0.5f, 0.6f}, {0, 0}, {1000, 200}).SetColor(Gold);
    Button(node, "Close", "OK", {0.5f, 0.3f}, {0, 0}, {400, 140}).OnClick().AddListener([&screen] {
        screen.OnClickClose();
    });
}

void Loot(Node& canvas)
{
    Node& node = Panel(canvas, "Loot", Dim);
    auto& screen = node.AddComponent<view::UILootScreen>();
    auto& animation = node.AddComponent<anim::Animation>();
    screen.Anim = &animation;
    Node& chest = Box(node, "Chest", {0.5f, 0.5f}, {0, 0}, {420, 420});
    chest.AddComponent<ui::Image>(engine::render::Picture{"ui/chest"}).SetRaycastTarget(false);
    Node& summary = Layer(node, "Summary");
    Text(summary, "Text", "Your loot", 80, {0.5f, 0.8f}, {0, 0}, {900, 160});
    // Hidden until the summary clip switches it on.
    summary.SetActive(false);

    // The three clips are meant to follow one another, and each starts at the chest scale the
    // previous one ends with: open finishes at 1, reveal goes from 1 to 1.3, summary from 1.3 down
    // to 0.6. Change these values in pairs, or the chest jumps between clips.
    auto open = std::make_shared<anim::Clip>(screen.ClipOpen);
    open->Scale("Chest", {{0, {0.2f, 0.2f, 1}}, {0.4f, {1, 1, 1}}});
    auto reveal = std::make_shared<anim::Clip>(screen.ClipReveal);
    // A short shake of 8 degrees to either side, finished at 0.3 s, just as the growth below
    // begins.
    reveal->Rotation("Chest", {{0, {0, 0, 0}}, {0.1f, {0, 0, 8}}, {0.2f, {0, 0, -8}}, {0.3f, {0, 0, 0}}});
    reveal->Scale("Chest", {{0.3f, {1, 1, 1}}, {0.6f, {1.3f, 1.3f, 1}}});
    // Holds the enlarged chest after the last key, however long it takes until the summary
    // follows.
    reveal->SetWrap(anim::WrapMode::ClampForever);
    auto summaryClip = std::make_shared<anim::Clip>(screen.ClipSummary);
    summaryClip->Scale("Chest", {{0, {1.3f, 1.3f, 1}}, {0.3f, {0.6f, 0.6f, 1}}});
    // The text appears at 0.2 s, while the chest is still shrinking until 0.3 s.
    summaryClip->Active("Summary", {{0, {0, 0, 0}}, {0.2f, {1, 0, 0}}});
    summaryClip->SetWrap(anim::WrapMode::ClampForever);
    animation.AddClip(open);
    animation.AddClip(reveal);
    animation.AddClip(summaryClip);
}

} // namespace

// The order of the calls is the drawing order: bubbles lie over the overlay, the menus cover the
// bubbles, and the result, level-up and loot panels cover everything before them.
void MatchScreens::Build(Node& root)
{
    Node& canvas = Canvas(root, "MatchScreens", SortOrder);
    Overlay(canvas);
    ChatDisplay(canvas);
    Menu(canvas);
    // The loaded catalogue is a temporary that lives only for this call, so ChatMenu() must not
    // keep references to it.
    ChatMenu(canvas, view::EmojiDB::Load());
    Result(canvas);
    GameOverScreen(canvas);
    LevelUp(canvas);
    Loot(canvas);
}

// Both templates share one builder; the flag picks the side, the colours and the placement.
void MatchScreens::AddTemplates(view::ObjectTemplates& templates)
{
    templates.Add(BubbleLocal, [](Node& root) { Bubble(root, false); });
    templates.Add(BubbleRemote, [](Node& root) { Bubble(root, true); });
}

// The scene comes first, then the screens are added below the same root as a canvas of their own.
void MatchScreens::BuildMatchScene(engine::Scene& scene)
{
    InGameScene::Build(scene);
    Build(scene.Root());
}

} // namespace quadlo::app::scenes
