/*
 * Builds the main menu's node tree: a sky camera, a second camera for a turning cube skin, and one
 * canvas holding the home page, stage carousel, friends, profile, shop, settings and toast
 * screens. Build runs the helpers in turn; each adds nodes, hangs a UI component on them and
 * stores pointers to the child nodes and labels in that component's fields, so behaviour lives in
 * the components and layout here. The UIMenuKeys on the canvas collects the home page, the stage
 * screen, the carousel and the cards. Order matters where one helper uses another's result: the
 * showcase comes before the home page, and the menu bar before its gold display. Friend rows are
 * not built here but registered by AddTemplates under the name the lists refer to.
 */
#include "app/scenes/MainMenuScene.h"

#include "app/scenes/Fields.h"
#include "app/scenes/MatchBoard.h"
#include "app/scenes/ScreenParts.h"
#include "app/scenes/SettingsScreen.h"
#include "app/scenes/ShopScreens.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/StackLayout.h"
#include "ui/UIChallengeRejected.h"
#include "ui/UIChallengeToast.h"
#include "ui/UIFlag.h"
#include "ui/UIFriendsList.h"
#include "ui/UIFriendsListEntry.h"
#include "ui/UIFriendsMyFriends.h"
#include "ui/UIFriendsScreen.h"
#include "ui/UIFriendsSearch.h"
#include "ui/UIHomeMain.h"
#include "ui/UIHomeMenu.h"
#include "ui/UIMenuKeys.h"
#include "ui/UIMyGold.h"
#include "ui/UIOnlineStatus.h"
#include "ui/UIProfile.h"
#include "ui/UIProfileInfo.h"
#include "ui/UIProfileOther.h"
#include "ui/UISafeArea.h"
#include "ui/UIShareButton.h"
#include "ui/UISimpleToast.h"
#include "ui/UISnapHorizontal.h"
#include "ui/UIStageEntryScaler.h"
#include "ui/UIStageInfo.h"
#include "ui/UIStageScreen.h"
#include "ui/UIStages.h"
#include "ui/UITextArray.h"
#include "ui/UIToast.h"
#include "ui/UIToasts.h"
#include "ui/UIToggleEntry.h"
#include "ui/UIToggleGroup.h"
#include "view/CubeType.h"
#include "view/LayerRecursion.h"
#include "view/ObjectTemplates.h"
#include "view/Spinner.h"
#include "view/SpriteFitCam.h"
#include "view/StageDB.h"

#include <memory>
#include <string>

namespace quadlo::app::scenes {
namespace {

using engine::Node;
namespace anim = engine::anim;
namespace eui = engine::ui;
using namespace parts;

// The tint of a skin the player does not own.
constexpr glm::vec4 NotOwned{0.35f, 0.35f, 0.42f, 1.0f};
// The band at the bottom of the safe area where notices show: screens keep their controls above it.
constexpr float NoticeBandHeight = 200;
// The layer of the showcase cube, which only the preview camera draws.
constexpr std::uint32_t PreviewLayer = PlayerCubeLayer;

// The menu's own backdrop: a camera that draws the calm sky behind everything.
void Backdrop(Node& root)
{
    Node& node = root.AddChild("MenuCamera");
    auto& camera = node.AddComponent<engine::render::Camera>();
    camera.SetClipPlanes(0.3f, 100.0f);
    // This mask leaves out the UI and layer 8. The showcase cube is on layer 8 through
    // PreviewLayer, so this camera skips it and it appears only in the preview camera's part of
    // the screen.
    camera.SetCullingMask(MainCameraMask);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    Node& background = node.AddChild("Background");
    auto& picture =
        background.AddComponent<engine::render::SpriteRenderer>(engine::render::Picture{"background/air-sky"});
    // A strongly negative order keeps the sky behind sprites of ordinary order that may be added
    // to the scene.
    picture.SetSortingOrder(-100);
    auto& fit = background.AddComponent<view::SpriteFitCam>();
    fit.SpriteRenderer = &picture;
    fit.DistanceOffset = -0.5f;
}

// The showcase: a camera over the middle of the screen that draws only the turning skin.
Node& Showcase(Node& root, view::CubeType*& look)
{
    Node& node = root.AddChild("CubePreview3D");
    // Set 400 units below the menu camera's node, so that the two sets of objects stay apart in
    // space as well as by layer.
    node.SetLocalPosition({0.0f, -400.0f, 0.0f});
    auto& camera = node.AddComponent<engine::render::Camera>();
    // The first pair is the lower corner and the second the size, both as fractions of the screen:
    // the view runs from 0.1 to 0.9 across and from 0.34 to 0.76 up. The home page's plate, name
    // and arrows are laid out around this window, so move them together.
    camera.SetViewport({0.1f, 0.34f}, {0.8f, 0.42f});
    camera.SetDepth(5.0f);
    // Clearing depth alone keeps the sky already drawn in this rectangle; clearing colour too
    // would put a flat box behind the cube.
    camera.SetClear(engine::render::ClearMode::DepthOnly);
    camera.SetCullingMask(engine::render::MaskOf(PreviewLayer));
    camera.SetClipPlanes(0.3f, 30.0f);
    Node& cube = node.AddChild("Cube");
    // Six units ahead of the camera, well inside its clip range of 0.3 to 30.
    cube.SetLocalPosition({0.0f, 0.0f, 6.0f});
    cube.SetLayer(PreviewLayer);
    cube.AddComponent<view::LayerRecursion>();
    // Turning about two axes shows the top and bottom of the skin too, not just its sides.
    cube.AddComponent<view::Spinner>(glm::vec3(10.0f, 45.0f, 0.0f), view::Space::World);
    // Handed back through the reference because the return value is already taken by the preview's
    // root; Home needs both, one to change the skin and one to reach the whole showcase.
    look = &AddCubeSkins(cube);
    return node;
}

// Lays out the home page and fills the fields of its UIHomeMain. It keeps the addresses of
// `preview` and `look`, which belong to nodes outside the canvas, so the showcase must exist
// before this call and must not be destroyed while the page is in use.
quadlo::ui::UIHomeMain& Home(Node& canvas, Node& preview, view::CubeType& look)
{
    Node& node = Layer(canvas, "HomeMain");
    node.AddComponent<quadlo::ui::UISafeArea>();
    auto& home = node.AddComponent<quadlo::ui::UIHomeMain>();
    home.CubeCurrent = &look;
    home.CubePreviewRoot = &preview;
    home.BuyColor = NotOwned;

    // A plate under the turning skin, grey for a skin not owned.
    Node& stand = Box(node, "CubeStand", {0.5f, 0.5f}, {0, -140}, {360, 56});
    home.CubePreview = &stand.AddComponent<eui::Image>(engine::render::Picture{"ui/circle"});
    // Decoration must not be a raycast target, or it would take touches meant for what lies behind
    // it. The same holds for the ticks, coins and stars below.
    home.CubePreview->SetRaycastTarget(false);

    // The name is drawn twice, a dark copy 4 units right of and 4 below the bright one, as a drop
    // shadow. Both labels go into one UITextArray so the page can treat them as a single text; a
    // label left out of it would fall out of step.
    auto& names = node.AddComponent<quadlo::ui::UITextArray>();
    auto& shadow = Text(node, "CubeNameShadow", "", 72, {0.5f, 0.5f}, {4, 476}, {900, 110});
    shadow.SetColor({0, 0, 0, 0.45f});
    auto& name = Text(node, "CubeName", "", 72, {0.5f, 0.5f}, {0, 480}, {900, 110});
    names.Texts = {&shadow, &name};
    home.CubeName = &names;

    // The tick and the word are children of this panel, so the page can show or hide the whole
    // badge through one pointer.
    Node& selected = Box(node, "LabelSelectedCube", {0.5f, 0.5f}, {0, 390}, {300, 76});
    selected.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate).SetRaycastTarget(false);
    Node& tick = Box(selected, "Check", {0, 0.5f}, {46, 0}, {44, 44});
    tick.AddComponent<eui::Image>(engine::render::Picture{"ui/check"}, Green).SetRaycastTarget(false);
    Text(selected, "Label", "Selected", 40, {0.5f, 0.5f}, {24, 0}, {220, 70}).SetColor(Green);
    home.LabelSelectedCube = &selected;

    auto& prev = Button(node, "ButtonPrev", "<", {0.5f, 0.5f}, {-420, 0}, {150, 150});
    auto& next = Button(node, "ButtonNext", ">", {0.5f, 0.5f}, {420, 0}, {150, 150});
    home.ButtonPrev = &prev.GetNode();
    home.ButtonNext = &next.GetNode();

    // Both play buttons sit under one node so that they can be switched together. The buy button
    // further down stays outside it, since it has to be switched independently.
    Node& plays = Layer(node, "PlayButtons");
    home.PlayButtons = &plays;
    home.PlayButton = &Tinted(Button(plays, "PlayButton", "Play", {0.5f, 0}, {0, 520}, {620, 170}), Green).GetNode();
    home.PlayFriendButton =
        &Button(plays, "PlayFriendButton", "Play with a friend", {0.5f, 0}, {0, 330}, {620, 140}).GetNode();

    // Has the same anchor, position and size as PlayButton, so the two cover each other exactly if
    // both are active. Keep the rectangles equal when moving either one.
    auto& buy = Tinted(Button(node, "BuyButton", "Buy", {0.5f, 0}, {0, 520}, {620, 170}), GoldButton);
    Node& buyNode = buy.GetNode();
    // Relies on the button having a direct child named "Label" with an Element; renaming it in the
    // button helper would make this chain dereference null. The inset shares the button between
    // the caption and the row with the coin and price.
    buyNode.FindChild("Label")->GetComponent<eui::Element>()->Stretch(0, 60, 0, 0);
    Node& coin = Box(buyNode, "Coin", {0.5f, 0}, {-90, 42}, {56, 56});
    coin.AddComponent<eui::Image>(engine::render::Picture{"ui/coin"}, Gold).SetRaycastTarget(false);
    auto& cost = Text(buyNode, "CubeCost", "", 44, {0.5f, 0}, {30, 42}, {240, 60});
    cost.SetColor(glm::vec4(1.0f));
    home.BuyButton = &buyNode;
    home.CubeCost = &cost;

    // A burst of stars over the showcase after a purchase.
    Node& effect = Layer(node, "BuyEffect");
    const glm::vec2 stars[] = {{-260, 140}, {250, 190}, {-170, -150}, {200, -120}, {0, 260}};
    // Numbers the stars as they are made, giving Star0 to Star4 for the five offsets above and
    // keeping sibling names distinct.
    int i = 0;
    for (glm::vec2 at : stars) {
        Node& star = Box(effect, "Star" + std::to_string(i++), {0.5f, 0.5f}, at, {90, 90});
        star.AddComponent<eui::Image>(engine::render::Picture{"ui/star"}, Gold).SetRaycastTarget(false);
    }
    auto& burst = effect.AddComponent<anim::Animation>();
    auto clip = std::make_shared<anim::Clip>("burst");
    // Grows from 0.4 past full size to 1.15 at 0.25, then settles at 1 at 0.5, which gives the
    // burst its bounce. The last key must stay at 1, or the stars would come to rest at the wrong
    // size.
    clip->Scale("", {{0, {0.4f, 0.4f, 1}}, {0.25f, {1.15f, 1.15f, 1}}, {0.5f, {1, 1, 1}}}, anim::Interpolation::Smooth);
    burst.AddClip(clip);
    // Automatic play lets showing the node set off the burst, so the page is given only the node
    // and no pointer to the animation.
    burst.SetPlayAutomatically(true);
    // Starts hidden, as there has been no purchase when the menu opens.
    effect.SetActive(false);
    home.BuyEffect = &effect;
    return home;
}

// Builds the bar with its three buttons. They are 230 wide and 245 apart, so they span 15 to 245,
// 260 to 490 and 505 to 735 of the 1040 units. The space to the right is for the gold display,
// which Build adds afterwards at 760 to 1020; a fourth button would not fit.
void MenuBar(Node& canvas)
{
    Node& node = Layer(canvas, "HomeMenu");
    node.AddComponent<quadlo::ui::UISafeArea>();
    auto& menu = node.AddComponent<quadlo::ui::UIHomeMenu>();
    Node& bar = Box(node, "Bar", {0.5f, 1}, {0, -100}, {1040, 160});
    bar.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate);
    menu.ProfileButton = &Button(bar, "ProfileButton", "Profile", {0, 0.5f}, {130, 0}, {230, 120}).GetNode();
    menu.FriendsButton = &Button(bar, "FriendsButton", "Friends", {0, 0.5f}, {375, 0}, {230, 120}).GetNode();
    menu.SettingsButton = &Button(bar, "SettingsButton", "Settings", {0, 0.5f}, {620, 0}, {230, 120}).GetNode();
}

// The player's gold on a panel that opens the gold shop.
void GoldDisplay(Node& parent, glm::vec2 anchor, glm::vec2 position)
{
    Node& node = Box(parent, "Gold", anchor, position, {260, 120});
    node.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0, 0, 0, 0.45f));
    // The button is on the panel itself, and the coin lets touches through, so a tap on the coin
    // still counts as a tap on the panel.
    node.AddComponent<eui::Button>();
    Node& coin = Box(node, "Coin", {0, 0.5f}, {55, 0}, {72, 72});
    coin.AddComponent<eui::Image>(engine::render::Picture{"ui/coin"}, Gold).SetRaycastTarget(false);
    auto& amount = Text(node, "Amount", "0", 48, {0, 0.5f}, {165, 0}, {170, 80});
    amount.SetColor(Gold);
    node.AddComponent<quadlo::ui::UIMyGold>().Text = &amount;
}

// Adds a picture over the whole parent that takes no touches, so that it can lie behind controls
// without blocking them. The stage screen uses two of them as its changing background.
eui::Image& FullImage(Node& parent, const std::string& name, const std::string& picture)
{
    Node& node = Layer(parent, name);
    auto& image = node.AddComponent<eui::Image>(engine::render::Picture{picture});
    image.SetRaycastTarget(false);
    return image;
}

// Builds one stage's card in the carousel. The name, time, fee and prize labels start empty and
// are reached through UIStageInfo, which is told its stage by id. `index` serves both as the
// card's place in the row and as its number for the scaler, so it must match the order in which
// the cards are laid out.
quadlo::ui::UIStageInfo& Card(Node& content, const view::Stage& stage, int index, quadlo::ui::UISnapHorizontal& snap,
                              eui::Image& base, eui::Image& next)
{
    // Card centres start at 540, half of the 1080 layout width, so card 0 is centred when the row
    // is not scrolled. Each further card lies one CardStep to the right: card 2 is at 540 + 2 *
    // CardStep.
    const float x = 540.0f + MainMenuScene::CardStep * static_cast<float>(index);
    Node& node = content.AddChild("Card" + std::to_string(index));
    node.AddComponent<eui::Element>().Place({0, 0.5f}, {x, 0}, {MainMenuScene::CardWidth, 1000});
    node.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate);
    auto& info = node.AddComponent<quadlo::ui::UIStageInfo>();
    info.StageId = stage.stageId;
    Node& preview = Box(node, "Preview", {0.5f, 1}, {0, -280}, {560, 460});
    info.Preview = &preview.AddComponent<eui::Image>(engine::render::Picture{stage.preview});
    info.Preview->SetRaycastTarget(false);
    // The frame is 560 by 460, and keeping the aspect stops a preview of other proportions from
    // being stretched to fill it.
    info.Preview->SetPreserveAspect(true);
    info.TextName = &Text(node, "Name", "", 64, {0.5f, 0}, {0, 420}, {600, 90});
    info.Time = &Text(node, "Time", "", 44, {0.5f, 0}, {0, 320}, {600, 70});
    info.EntryFee = &Text(node, "EntryFee", "", 44, {0.5f, 0}, {0, 230}, {600, 70});
    info.Prize = &Text(node, "Prize", "", 44, {0.5f, 0}, {0, 140}, {600, 70});
    info.Prize->SetColor(Gold);
    // The cards share one snapper and one pair of backgrounds, and the scaler's own index tells
    // them apart. Two cards with the same index would answer to the same scroll position.
    auto& scaler = node.AddComponent<quadlo::ui::UIStageEntryScaler>();
    scaler.snapper = &snap;
    scaler.BgBase = &base;
    scaler.BgNext = &next;
    scaler.index = index;
    return info;
}

// Builds the stage selection and hands its screen, carousel and cards to `keys`. The catalogue
// must hold at least one stage, because front() on an empty list is undefined.
void StageScreen(Node& canvas, const view::StageDB& stages, quadlo::ui::UIMenuKeys& keys)
{
    Node& node = Layer(canvas, "StageScreen");
    auto& screen = node.AddComponent<quadlo::ui::UIStageScreen>();
    auto& base = FullImage(node, "BgBase", stages.Stages().front().background);
    auto& next = FullImage(node, "BgNext", stages.Stages().front().background);
    // White with zero alpha: the second background starts invisible over the first without tinting
    // its picture, ready to be faded in as the carousel moves to another stage.
    next.SetColor({1, 1, 1, 0});

    Node& safe = Layer(node, "Safe");
    safe.AddComponent<quadlo::ui::UISafeArea>();
    Node& bar = Box(safe, "Bar", {0.5f, 1}, {0, -100}, {1040, 160});
    bar.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate);
    screen.BackButton = &Button(bar, "BackButton", "Back", {0, 0.5f}, {130, 0}, {230, 120}).GetNode();
    screen.SettingsButton = &Button(bar, "SettingsButton", "Settings", {0, 0.5f}, {375, 0}, {230, 120}).GetNode();
    GoldDisplay(bar, {1, 0.5f}, {-150, 0});
    // On a panel of its own: the backgrounds behind it change with the stage.
    Node& title = Box(safe, "TitlePanel", {0.5f, 1}, {0, -270}, {640, 120});
    title.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate).SetRaycastTarget(false);
    Text(title, "Title", "Choose a stage", 64, {0.5f, 0.5f}, {0, 0}, {620, 110});

    const int count = static_cast<int>(stages.Stages().size());
    Node& carousel = Box(safe, "Carousel", {0.5f, 0.5f}, {0, -80}, {1080, 1100});
    // Replaces the fixed 1080 width with the parent's full width, so the carousel reaches the
    // edges on wider screens. The height does not change: offsets -630 and 470 are 1100 apart with
    // their middle at -80, the same as in the Box call above. Change the two places together.
    carousel.GetComponent<eui::Element>()->SetAnchors({0, 0.5f}, {1, 0.5f});
    carousel.GetComponent<eui::Element>()->SetOffsets({0, -630}, {0, 470});
    // Makes the whole strip draggable, including the gaps between cards. Clipping then cuts off
    // the cards that lie outside it.
    carousel.GetComponent<eui::Element>()->SetRaycastTarget(true);
    carousel.GetComponent<eui::Element>()->SetClipsChildren(true);
    auto& scroll = carousel.AddComponent<eui::ScrollArea>();
    scroll.SetAxes(true, false);
    // Without inertia, and with the ends clamped, the scroll area does not coast after a release,
    // so it does not compete with UISnapHorizontal for the final position.
    scroll.SetInertia(false);
    scroll.SetMovement(eui::MovementType::Clamped);
    auto& snap = carousel.AddComponent<quadlo::ui::UISnapHorizontal>();
    snap.scrollRect = &scroll;
    snap.damping = MainMenuScene::Damping;
    snap.QuickSwipeTime = MainMenuScene::QuickSwipeSeconds;
    // Has to equal the number of cards created below, since it tells the snapper how many stops
    // there are.
    snap.numElements = count;
    auto& clicks = carousel.AddComponent<quadlo::ui::UIStages>();
    clicks.SnapHorizontal = &snap;
    screen.Stages = &clicks;

    Node& content = carousel.AddChild("Content");
    // One layout width plus a step for each card after the first. The last card's centre is then
    // 540 from the right end, just as the first is 540 from the left, so both can be scrolled to
    // the middle. With three cards the width is 1080 + 2 * CardStep.
    const float width = 1080.0f + MainMenuScene::CardStep * static_cast<float>(count - 1);
    content.AddComponent<eui::Element>().SetAnchors({0, 0}, {0, 1}).SetOffsets({0, 0}, {width, 0});
    // The pivot on the left edge makes the row grow to the right, so adding stages does not shift
    // card 0.
    content.GetComponent<eui::Element>()->SetPivot({0, 0.5f});
    scroll.SetContent(&content);
    // Cards are appended in catalogue order, so position i in keys.Cards is also the card's index
    // in the carousel.
    for (int i = 0; i < count; ++i)
        keys.Cards.push_back(&Card(content, stages.Stages()[static_cast<std::size_t>(i)], i, snap, base, next));
    keys.Stages = &screen;
    keys.Carousel = &snap;

    // Shown only when the selection was opened to challenge a friend: a banner that zooms in.
    Node& zoom = Box(safe, "ZoomObject", {0.5f, 0}, {0, 150}, {900, 130});
    zoom.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Blue).SetRaycastTarget(false);
    Text(zoom, "Label", "Pick a stage for your challenge", 44, {0.5f, 0.5f}, {0, 0}, {880, 100});
    // Automatic play is not set here, unlike for the purchase burst, so the screen receives the
    // animation as well as the node.
    auto& zoomAnim = zoom.AddComponent<anim::Animation>();
    auto clip = std::make_shared<anim::Clip>("zoom");
    clip->Scale("", {{0, {0.2f, 0.2f, 1}}, {0.3f, {1.1f, 1.1f, 1}}, {0.45f, {1, 1, 1}}}, anim::Interpolation::Smooth);
    zoomAnim.AddClip(clip);
    zoom.SetActive(false);
    screen.ZoomAnimation = &zoomAnim;
    screen.ZoomObject = &zoom;
}

// A friend's challenge and a friend's answer to the player's: a panel with the friend's name,
// what the challenge is about, and the buttons to answer it.
void ChallengeToast(Node& node, quadlo::ui::UIChallengeToast& toast, const std::string& lateText)
{
    node.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Slate);
    toast.Nick = &Text(node, "Nick", "", 56, {0.5f, 1}, {0, -60}, {900, 80});
    toast.Nick->SetColor(Gold);
    toast.Age = &Text(node, "Age", "", 32, {1, 1}, {-110, -60}, {200, 60});
    // Play and the late button share one rectangle on the left, with Reject on the right, so only
    // one of the two should be active at a time. The late caption comes from the caller: "Accept"
    // for an incoming challenge, "Ok" for an answered one.
    toast.ButtonPlay = &Tinted(Button(node, "ButtonPlay", "Play", {0.5f, 0}, {-200, 90}, {360, 120}), Green).GetNode();
    toast.ButtonLate =
        &Tinted(Button(node, "ButtonLate", lateText, {0.5f, 0}, {-200, 90}, {360, 120}), Green).GetNode();
    toast.ButtonAbort = &Tinted(Button(node, "ButtonAbort", "Reject", {0.5f, 0}, {200, 90}, {360, 120}), Red).GetNode();
}

// Builds the three challenge notices, hung from the top of the screen. They overlap one another
// there, so keep that in mind before showing two at once. The incoming one is 80 units taller than
// the answered one to make room for its stage line.
void ChallengeToasts(Node& parent)
{
    Node& incoming = Box(parent, "ChallengeIncoming", {0.5f, 1}, {0, -420}, {980, 380});
    auto& in = incoming.AddComponent<quadlo::ui::UIChallengeIncoming>();
    ChallengeToast(incoming, in, "Accept");
    in.Stage = &Text(incoming, "Stage", "", 40, {0.5f, 1}, {0, -150}, {920, 70});

    Node& answered = Box(parent, "ChallengeAccepted", {0.5f, 1}, {0, -420}, {980, 300});
    auto& back = answered.AddComponent<quadlo::ui::UIChallengeAccepted>();
    ChallengeToast(answered, back, "Ok");
    Text(answered, "Note", "is ready to play your challenge", 40, {0.5f, 1}, {0, -130}, {920, 60});

    Node& rejected = Box(parent, "ChallengeRejected", {0.5f, 1}, {0, -330}, {960, 160});
    rejected.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Red);
    auto& no = rejected.AddComponent<quadlo::ui::UIChallengeRejected>();
    no.Text = &Text(rejected, "Text", "", 44, {0.5f, 0.5f}, {0, 0}, {900, 140});
    no.TimeShow = 2.0f;
}

// One player of a friends list: flag, name, online status, and the add and challenge buttons.
void FriendEntry(Node& root)
{
    // The position is only a start value, as the list's StackLayout arranges the entries. The size
    // matters: 900 by 150 is what FriendsList has room for.
    root.AddComponent<eui::Element>().Place({0.5f, 1}, {0, 0}, {900, 150});
    root.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.2f, 0.23f, 0.32f, 1));
    auto& entry = root.AddComponent<quadlo::ui::UIFriendsListEntry>();
    entry.Flag = &Flag(root, "Flag", {0, 0.5f}, {80, 0}, {96, 64});
    entry.Nickname = &Text(root, "Nickname", "", 44, {0, 0.5f}, {330, 22}, {360, 70});
    Node& status = Box(root, "Status", {0, 0.5f}, {330, -34}, {360, 50});
    auto& online = status.AddComponent<quadlo::ui::UIOnlineStatus>();
    entry.Status = &online;
    online.TextLastSeen = &Text(status, "LastSeen", "", 32, {0.5f, 0.5f}, {0, 0}, {360, 50});
    // The dot carries its word as a child, so both switch together. It lies over the last-seen
    // text in the same box, which makes the two alternatives rather than neighbours.
    Node& dot = Box(status, "Online", {0, 0.5f}, {20, 0}, {32, 32});
    dot.AddComponent<eui::Image>(engine::render::Picture{"ui/circle"}, Green).SetRaycastTarget(false);
    Text(dot, "Label", "Online", 32, {0, 0.5f}, {110, 0}, {160, 50}).SetColor(Green);
    online.Online = &dot;
    // Plain pictures, not buttons: the list takes their taps.
    Node& add = Box(root, "Add", {1, 0.5f}, {-80, 0}, {120, 110});
    add.AddComponent<eui::Image>(engine::render::Picture{"ui/button"}, Green);
    Text(add, "Label", "+", 64, {0.5f, 0.5f}, {0, 0}, {110, 100});
    Node& challenge = Box(root, "Challenge", {1, 0.5f}, {-210, 0}, {120, 110});
    challenge.AddComponent<eui::Image>(engine::render::Picture{"ui/button"}, Blue);
    Text(challenge, "Label", "VS", 40, {0.5f, 0.5f}, {0, 0}, {110, 100});
    entry.ButtonChallenge = &challenge;
}

// Builds an empty list that refers to its entries by template name. The name must have been
// registered through AddTemplates before an entry is created. At a spacing of 16, six entries of
// 150 take 6 * 150 + 5 * 16 = 980 of the 1000 units of height.
quadlo::ui::UIFriendsList& FriendsList(Node& parent, const std::string& name, glm::vec2 position)
{
    Node& node = Box(parent, name, {0.5f, 1}, position, {920, 1000});
    auto& list = node.AddComponent<quadlo::ui::UIFriendsList>();
    Node& entries = Layer(node, "Entries");
    entries.AddComponent<eui::StackLayout>().SetSpacing(16);
    list.Template = MainMenuScene::FriendEntryTemplate;
    list.parent = &entries;
    return list;
}

// A tab is two faces of equal size, one for the chosen state and one for the other. Exactly one is
// left active, picked by `on`, so the caller must pass true for just the tab whose page starts
// visible.
quadlo::ui::UIToggleEntry& Tab(Node& bar, const std::string& name, const std::string& text, float x, bool on)
{
    Node& tab = Box(bar, name, {0.5f, 0.5f}, {x, 0}, {440, 120});
    auto& entry = tab.AddComponent<quadlo::ui::UIToggleEntry>();
    entry.On = &Box(tab, "On", {0.5f, 0.5f}, {0, 0}, {440, 120});
    entry.On->AddComponent<eui::Image>(engine::render::Picture{"ui/button"}, Blue);
    Text(*entry.On, "Label", text, 44, {0.5f, 0.5f}, {0, 0}, {420, 100});
    entry.Off = &Box(tab, "Off", {0.5f, 0.5f}, {0, 0}, {440, 120});
    entry.Off->AddComponent<eui::Image>(engine::render::Picture{"ui/button"}, glm::vec4(0.3f, 0.32f, 0.4f, 1));
    Text(*entry.Off, "Label", text, 44, {0.5f, 0.5f}, {0, 0}, {420, 100});
    (on ? entry.Off : entry.On)->SetActive(false);
    return entry;
}

// Builds the friends panel with two pages over the same area, the player's list and the search,
// and gives UIFriendsScreen the tabs and both pages. The tabs' starting state and the pages'
// starting visibility are set separately and have to agree.
void FriendsScreen(Node& canvas)
{
    Node& node = Panel(canvas, "FriendsScreen", glm::vec4(0, 0, 0, 0.5f));
    auto& screen = node.AddComponent<quadlo::ui::UIFriendsScreen>();
    // From below the menu bar down to the notices' band.
    Node& panel = Box(node, "FriendsPanel", {0.5f, 0}, {0, NoticeBandHeight + 10 + 1530 / 2}, {1000, 1530});
    panel.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Closable(node, {&panel});
    Text(panel, "Title", "Friends", 72, {0.5f, 1}, {0, -70}, {900, 100});

    Node& bar = Box(panel, "Tabs", {0.5f, 1}, {0, -190}, {940, 120});
    auto& group = bar.AddComponent<quadlo::ui::UIToggleGroup>();
    screen.Tabs = &group;
    screen.ToggleList = &Tab(bar, "ToggleList", "My friends", -235, true);
    screen.ToggleSearch = &Tab(bar, "ToggleSearch", "Search", 235, false);
    // The group needs both entries to treat them as alternatives; a new tab has to be added here
    // as well as to the bar.
    group.Entries = {screen.ToggleList, screen.ToggleSearch};

    Node& listTab = Layer(panel, "TabList");
    auto& mine = listTab.AddComponent<quadlo::ui::UIFriendsMyFriends>();
    mine.TextFriendsCount = &Text(listTab, "FriendsCount", "(0)", 44, {0.5f, 1}, {0, -290}, {600, 70});
    // Centred 850 below the panel's top, the list runs from 350 to 1350. The invite button starts
    // at 1380, which leaves a gap of 30.
    mine.List = &FriendsList(listTab, "FriendsList", {0, -850});
    screen.TabList = &listTab;
    screen.MyFriends = &mine;

    Node& searchTab = Layer(panel, "TabSearch");
    auto& search = searchTab.AddComponent<quadlo::ui::UIFriendsSearch>();
    Node& box = Box(searchTab, "SearchText", {0.5f, 1}, {-130, -320}, {680, 120});
    box.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(0.95f, 0.96f, 1.0f, 0.95f));
    auto& field = box.AddComponent<eui::InputField>();
    Node& typed = Layer(box, "Text");
    typed.AddComponent<eui::Label>("", 44.0f).SetColor({0.1f, 0.12f, 0.2f, 1});
    Node& hint = Layer(box, "Placeholder");
    hint.AddComponent<eui::Label>("A player's id", 44.0f).SetColor({0.45f, 0.48f, 0.55f, 1});
    // The field is given its two labels explicitly: one for what is typed, one for the hint shown
    // in an empty field.
    field.SetTextLabel(&typed);
    field.SetPlaceholder(&hint);
    search.SearchText = &field;
    search.SearchButton =
        &Tinted(Button(searchTab, "SearchButton", "Search", {0.5f, 1}, {340, -320}, {240, 120}), Green).GetNode();
    // Centred on the search button, so that it can take the button's place while a search is
    // running.
    Node& spinner = Box(searchTab, "SearchSpinner", {0.5f, 1}, {340, -320}, {100, 100});
    spinner.AddComponent<eui::Image>(engine::render::Picture{"ui/spinner"}).SetRaycastTarget(false);
    spinner.AddComponent<view::Spinner>(glm::vec3(0, 0, -360), view::Space::Self);
    search.SearchSpinner = &spinner;
    Node& mine2 = Box(searchTab, "SearchBoxMyID", {0.5f, 0}, {0, 140}, {900, 150});
    Text(mine2, "Label", "Your id:", 36, {0.5f, 1}, {0, -30}, {880, 50});
    search.MyID = &Text(mine2, "MyID", "", 48, {0.5f, 0}, {0, 45}, {880, 70});
    search.SearchBoxMyID = &mine2;
    Node& empty = Box(searchTab, "BoxEmptyResult", {0.5f, 1}, {0, -500}, {900, 120});
    Text(empty, "Label", "No player with that id.", 44, {0.5f, 0.5f}, {0, 0}, {880, 100});
    search.BoxEmptyResult = &empty;
    search.SearchResultList = &FriendsList(searchTab, "SearchResultList", {0, -950});
    screen.TabSearch = &searchTab;
    screen.Search = &search;
    // Matches the tabs above, where "My friends" starts chosen; otherwise both pages would show on
    // top of each other.
    searchTab.SetActive(false);
    // Made a child of the list page, not of the panel, so it disappears together with that page
    // when the search is opened.
    screen.InviteButton =
        &Tinted(Button(listTab, "InviteButton", "Invite a friend", {0.5f, 0}, {0, 90}, {520, 120}), Green).GetNode();
}

// A statistics block: one line of a title and its value per figure.
quadlo::ui::UIProfileInfo& ProfileInfo(Node& parent)
{
    Node& node = Box(parent, "ProfileInfo", {0.5f, 1}, {0, -560}, {900, 700});
    auto& info = node.AddComponent<quadlo::ui::UIProfileInfo>();
    Node& nick = Box(node, "Nick", {0.5f, 1}, {60, -60}, {700, 100});
    nick.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(1, 1, 1, 0.08f));
    auto& field = nick.AddComponent<eui::InputField>();
    Node& typed = Layer(nick, "Text");
    typed.AddComponent<eui::Label>("", 64.0f).SetColor(Gold);
    field.SetTextLabel(&typed);
    // Read-only by default, because the block is also used for other players. ProfileScreen turns
    // editing on for the player's own name.
    field.SetInteractable(false);
    info.Nick = &field;
    info.flag = &Flag(node, "Flag", {0, 1}, {70, -60}, {110, 74});
    // Each row pairs its texts with a pointer to the UIProfileInfo member that receives the value
    // label, so one loop can lay out and wire them. A new figure needs a label member there and a
    // row here.
    const struct {
        const char* name;
        const char* title;
        eui::Label* quadlo::ui::UIProfileInfo::*field;
    } rows[] = {
        {"GoldWon", "Gold won", &quadlo::ui::UIProfileInfo::GoldWon},
        {"GamesWon", "Games won", &quadlo::ui::UIProfileInfo::GamesWon},
        {"WinPercentage", "Win rate", &quadlo::ui::UIProfileInfo::WinPercentage},
        {"WinStreak", "Win streak", &quadlo::ui::UIProfileInfo::WinStreak},
        {"CubesPlaced", "Cubes placed", &quadlo::ui::UIProfileInfo::CubesPlaced},
        {"AverageTimePerMove", "Time per move", &quadlo::ui::UIProfileInfo::AverageTimePerMove},
        {"AverageCubesPerWin", "Cubes per win", &quadlo::ui::UIProfileInfo::AverageCubesPerWin},
    };
    // Rows are 74 apart: the first is at -170 and the seventh at -170 - 6 * 74 = -614, ending at
    // -647 inside the 700-high block. An eighth would end at -721, so the block would have to
    // grow.
    float y = -170;
    for (const auto& row : rows) {
        Text(node, std::string(row.name) + "Title", row.title, 40, {0.5f, 1}, {-200, y}, {440, 66});
        // The member access row.field binds tighter than .*, so this assigns to the member of
        // `info` that the row names, without parentheses.
        info.*row.field = &Text(node, row.name, "", 40, {0.5f, 1}, {230, y}, {400, 66});
        y -= 74;
    }
    return info;
}

// Builds the player's own profile from the shared statistics block, then adds what only the owner
// gets: an editable name, the id box and the share button.
void ProfileScreen(Node& canvas)
{
    Node& node = Panel(canvas, "Profile", glm::vec4(0, 0, 0, 0.5f));
    auto& screen = node.AddComponent<quadlo::ui::UIProfile>();
    Node& panel = Box(node, "ProfilePanel", {0.5f, 0.5f}, {0, 0}, {1000, 1300});
    panel.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Closable(node, {&panel});
    screen.ProfileInfo = &ProfileInfo(panel);
    // Undoes the read-only default set by ProfileInfo, and caps what can be typed at 20
    // characters.
    screen.ProfileInfo->Nick->SetInteractable(true);
    screen.ProfileInfo->Nick->SetCharacterLimit(20);
    // The id is what a friend searches for; a tap on it passes the invitation link on.
    Node& id = Box(panel, "IdBox", {0.5f, 0}, {0, 140}, {900, 150});
    id.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, glm::vec4(1, 1, 1, 0.08f));
    Text(id, "Label", "Your id (tap to invite a friend):", 36, {0.5f, 1}, {0, -30}, {880, 50});
    screen.UniqueID = &Text(id, "UniqueID", "", 48, {0.5f, 0}, {0, 45}, {880, 70});
    Button(panel, "ShareButton", "Share a picture", {0.5f, 0}, {0, 300}, {480, 120})
        .GetNode()
        .AddComponent<quadlo::ui::UIShareButton>();
}

// Builds another player's profile with three separate parts, a spinner, a failure text and the
// content, so that UIProfileOther can switch between loading, failed and loaded. The name field
// keeps ProfileInfo's read-only default.
void OtherProfileScreen(Node& canvas)
{
    Node& node = Panel(canvas, "OtherProfile", glm::vec4(0, 0, 0, 0.5f));
    auto& screen = node.AddComponent<quadlo::ui::UIProfileOther>();
    Node& panel = Box(node, "ProfilePanel", {0.5f, 0.5f}, {0, 0}, {1000, 1300});
    panel.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, SlateSolid);
    Closable(node, {&panel});
    Node& spinner = Box(panel, "Spinner", {0.5f, 0.5f}, {0, 0}, {140, 140});
    spinner.AddComponent<eui::Image>(engine::render::Picture{"ui/spinner"}).SetRaycastTarget(false);
    spinner.AddComponent<view::Spinner>(glm::vec3(0, 0, -360), view::Space::Self);
    screen.Spinner = &spinner;
    Node& failed = Box(panel, "Failed", {0.5f, 0.5f}, {0, 0}, {900, 120});
    Text(failed, "Label", "This profile could not be loaded.", 44, {0.5f, 0.5f}, {0, 0}, {880, 100});
    failed.SetActive(false);
    screen.Failed = &failed;

    // What depends on a loaded profile goes under this node, so hiding it clears the panel for the
    // spinner or the failure text. Add new profile controls here, not to the panel.
    Node& content = Layer(panel, "Content");
    screen.Content = &content;
    screen.ProfileInfo = &ProfileInfo(content);
    Node& status = Box(content, "Status", {0.5f, 1}, {0, -170}, {600, 60});
    auto& online = status.AddComponent<quadlo::ui::UIOnlineStatus>();
    online.TextLastSeen = &Text(status, "LastSeen", "", 36, {0.5f, 0.5f}, {0, 0}, {600, 60});
    Node& dot = Box(status, "Online", {0.5f, 0.5f}, {-80, 0}, {36, 36});
    dot.AddComponent<eui::Image>(engine::render::Picture{"ui/circle"}, Green).SetRaycastTarget(false);
    Text(dot, "Label", "Online", 36, {0, 0.5f}, {110, 0}, {160, 60}).SetColor(Green);
    online.Online = &dot;
    screen.Status = &online;
    // Add and Remove fill the same rectangle, as do Challenge and the "Challenge open" text
    // further down. Each pair stands for two states of one relation, and only one of a pair should
    // be active.
    screen.FriendAdd =
        &Tinted(Button(content, "FriendAdd", "Add friend", {0.5f, 0}, {-240, 110}, {420, 130}), Green).GetNode();
    screen.FriendRemove =
        &Tinted(Button(content, "FriendRemove", "Remove", {0.5f, 0}, {-240, 110}, {420, 130}), Red).GetNode();
    screen.ChallengeButton =
        &Tinted(Button(content, "ChallengeButton", "Challenge", {0.5f, 0}, {240, 110}, {420, 130}), Blue).GetNode();
    Node& sent = Box(content, "ChallengeSent", {0.5f, 0}, {240, 110}, {420, 130});
    Text(sent, "Label", "Challenge open", 40, {0.5f, 0.5f}, {0, 0}, {400, 110});
    screen.ChallengeSent = &sent;
}

// Builds the notice at the bottom and the challenge toasts at the top, and hangs a UIToasts on
// their common parent. UIToasts is given a pointer to the notice alone.
void Toasts(Node& canvas)
{
    Node& node = Layer(canvas, "Toasts");
    auto& toasts = node.AddComponent<quadlo::ui::UIToasts>();

    // A notice stays until tapped: it sits in the band at the bottom that no screen gives a
    // control, so that it hides nothing the player may want to tap meanwhile.
    Node& safe = Layer(node, "Safe");
    safe.AddComponent<quadlo::ui::UISafeArea>();
    // Centred at 100 with a height of 180, it covers 10 to 190 of the 200-unit band. The friends
    // panel begins at 210, so the two do not touch; both follow NoticeBandHeight when it changes.
    Node& notice = Box(safe, "NoticeToast", {0.5f, 0}, {0, NoticeBandHeight / 2}, {1000, NoticeBandHeight - 20});
    notice.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, NoticeBlue);
    auto& toast = notice.AddComponent<quadlo::ui::UIToast>();
    toast.Text = &Text(notice, "Text", "", 40, {0.5f, 0.5f}, {0, 0}, {960, NoticeBandHeight - 40});
    toasts.ToastAdmin = &toast;

    Node& sent = Box(node, "ChallengeSentToast", {0.5f, 1}, {0, -330}, {960, 160});
    sent.AddComponent<eui::Image>(engine::render::Picture{"ui/panel"}, Green);
    sent.AddComponent<eui::Button>();
    Text(sent, "Text", "Challenge sent!", 48, {0.5f, 0.5f}, {0, 0}, {900, 140});
    auto& simple = sent.AddComponent<quadlo::ui::UISimpleToast>();
    // The kind ties this toast to the moment a challenge has been sent; the incoming, accepted and
    // rejected ones have component types of their own.
    simple.Kind = core::UIChallengeType::Sent;
    simple.TimeShow = 2.0f;

    ChallengeToasts(node);
}

} // namespace

// Registers the builder of a friend row under the same constant that FriendsList stores in its
// Template field, so the two cannot drift apart.
void MainMenuScene::AddTemplates(view::ObjectTemplates& templates)
{
    templates.Add(FriendEntryTemplate, [](Node& root) { FriendEntry(root); });
}

// Builds the whole menu under the scene's root. The helpers attach nodes to the root or the
// canvas, so what they create lives on with the scene after this returns.
void MainMenuScene::Build(engine::Scene& scene)
{
    // This catalogue is a local that is gone when Build returns. Helpers may read from it but must
    // not keep pointers or references into it.
    const view::StageDB stages = view::StageDB::Load();
    Node& root = scene.Root();
    Backdrop(root);
    // Filled in by Showcase and dereferenced for Home, so those two calls cannot change places.
    view::CubeType* look = nullptr;
    Node& preview = Showcase(root, look);
    Node& canvas = Canvas(root, "MenuCanvas", 0);
    auto& keys = canvas.AddComponent<quadlo::ui::UIMenuKeys>();
    keys.Home = &Home(canvas, preview, *look);
    MenuBar(canvas);
    // Looks up the bar by the names given in MenuBar, so it has to follow that call, and renaming
    // either node there breaks the path.
    GoldDisplay(*canvas.Find("HomeMenu/Bar"), {1, 0.5f}, {-150, 0});
    StageScreen(canvas, stages, keys);
    FriendsScreen(canvas);
    ProfileScreen(canvas);
    OtherProfileScreen(canvas);
    GoldShop(canvas);
    PurchasedOverlay(canvas);
    SettingsScreen(canvas);
    Toasts(canvas);
}

} // namespace quadlo::app::scenes
