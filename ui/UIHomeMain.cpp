/*
 * Drives the skin showcase from two ids: _currentId is the skin on show, _selected the selection
 * last followed. Browsing moves _currentId through the catalogue and passes an owned skin to
 * Select; ShowCube then redraws what depends on it. Model changes lead back to ShowCube, and a
 * changed selection also moves the skin on show. Stage selection events hide and show the screen,
 * and Update opens the stage selection if the menu state asked for it by the time of Init.
 */
#include "ui/UIHomeMain.h"

#include "backend/CurrentCube.h"
#include "backend/Models.h"
#include "backend/ResourceController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/ButtonClick.h"
#include "ui/ILocaController.h"
#include "ui/IMenuState.h"
#include "ui/UIClosableScreen.h"
#include "ui/UITextArray.h"
#include "view/CubeDB.h"
#include "view/CubeType.h"

namespace quadlo::ui {
namespace {

using Kind = core::UIControlEvent::Kind;

void ShowNode(engine::Node* node, bool shown)
{
    if (node)
        node->SetActive(shown);
}

} // namespace

void UIHomeMain::Init(const Services& s)
{
    _bus = &s.bus;
    _currentCube = &s.currentCube;
    _cubes = &s.cubes;
    _names = &s.names;
    _resources = &s.resources;
    _catalogue = &s.catalogue;
    _currentId = _cubes->CurrentCube;
    _selected = _cubes->CurrentCube;
    _bus->Subscribe<core::UIControlEvent>(this, &UIHomeMain::OnControlEvent);
    _bus->Subscribe<core::UIOpenStageSelection>(this, &UIHomeMain::OnOpenStageSelection);
    _bus->Subscribe<core::ModelChange>(this, &UIHomeMain::OnModelChange);
    ShowCube();
    // Taken over and cleared in the shared menu state, so a later Init does not open the stages
    // again unless asked anew.
    _openStages = s.menu.OpenStageSelection();
    s.menu.SetOpenStageSelection(false);
}

void UIHomeMain::Start()
{
    OnButtonClick(PlayButton, [this] { OnClickPlay(); });
    OnButtonClick(PlayFriendButton, [this] { OnClickPlayFriend(); });
    OnButtonClick(ButtonPrev, [this] { OnClickCubePrev(); });
    OnButtonClick(ButtonNext, [this] { OnClickCubeNext(); });
    OnButtonClick(BuyButton, [this] { OnClickBuy(); });
}

void UIHomeMain::Update(const engine::Time& time)
{
    // The first update after frames without one: the screen has just been shown.
    const bool shown = _lastFrame == 0 || time.FrameCount() > _lastFrame + 1;
    // Stored only after the comparison above has used the old value: with _lastFrame at 7, frame 8
    // is a continuation while frame 12 counts as shown again.
    _lastFrame = time.FrameCount();
    if (shown && _openStages) {
        // Cleared so that coming back from the stage selection, which also counts as shown, does
        // not open it again.
        _openStages = false;
        OnClickPlay();
    }
}

void UIHomeMain::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIHomeMain::OnClickPlay()
{
    SetScreenShown(GetNode(), false);
    if (_bus)
        _bus->Fire(core::UIOpenStageSelection::Match());
}

void UIHomeMain::OnClickPlayFriend()
{
    if (_bus)
        _bus->Fire(core::UIControlEvent(Kind::ToggleFriends));
}

void UIHomeMain::OnClickCubePrev()
{
    Browse(-1);
}

void UIHomeMain::OnClickCubeNext()
{
    Browse(+1);
}

void UIHomeMain::Browse(int offset)
{
    if (!_catalogue)
        return;
    ShowNode(BuyEffect, false);
    _currentId = _catalogue->GetNextCube(_currentId, offset);
    // Only an owned skin becomes the selected one; one not owned is only shown.
    if (_currentCube->OwnsCube(_currentId))
        _currentCube->Select(_currentId);
    ShowCube();
}

void UIHomeMain::OnClickBuy()
{
    if (!_catalogue || _currentCube->OwnsCube(_currentId))
        return;
    const std::int64_t cost = _catalogue->Get(_currentId).cost;
    // Gold equal to the cost is enough: with 500 gold a skin at 500 is bought, while one at 501
    // opens the gold shop and stays unbought.
    if (_resources->Gold < cost) {
        _bus->Fire(core::UIControlEvent(Kind::ToggleGoldShop));
        return;
    }
    ShowNode(BuyEffect, true);
    _currentCube->Buy(_currentId, cost);
    // Redrawn from what OwnsCube says right after Buy; a later change of kind CurrentCube or
    // Resources draws it again.
    ShowCube();
}

void UIHomeMain::ShowCube()
{
    if (CubeCurrent)
        CubeCurrent->SetType(_currentId);
    ShowNode(CubePreviewRoot, true);
    if (CubeName)
        CubeName->SetText(_names->GetCubeName(_currentId));
    const bool owned = _currentCube->OwnsCube(_currentId);
    ShowNode(LabelSelectedCube, owned);
    ShowNode(PlayButtons, owned);
    ShowNode(BuyButton, !owned);
    if (CubePreview)
        CubePreview->SetColor(owned ? glm::vec4(1.0f) : BuyColor);
    if (_catalogue) {
        ShowNode(ButtonNext, _catalogue->HasNext(_currentId, +1));
        ShowNode(ButtonPrev, _catalogue->HasNext(_currentId, -1));
        if (!owned && CubeCost)
            CubeCost->SetText(backend::ResourceController::FormatGold(_catalogue->Get(_currentId).cost));
    }
}

void UIHomeMain::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind != Kind::CloseStageSelection)
        return;
    ShowNode(BuyEffect, false);
    SetScreenShown(GetNode(), true);
}

void UIHomeMain::OnOpenStageSelection(const core::UIOpenStageSelection&)
{
    SetScreenShown(GetNode(), false);
}

void UIHomeMain::OnModelChange(const core::ModelChange& change)
{
    using ModelKind = core::ModelChange::Kind;
    // The comparison with _selected keeps a browsed skin that is not owned from being thrown away
    // by an event that left the selection alone. With _selected 3 and skin 5 on show, an event
    // with CurrentCube still 3 keeps 5, one with CurrentCube 4 moves to 4.
    if (change.kind == ModelKind::CurrentCube && _cubes->CurrentCube != _selected) {
        // Another skin was selected: it is the one on show.
        _selected = _cubes->CurrentCube;
        _currentId = _selected;
    } else if (change.kind != ModelKind::CurrentCube && change.kind != ModelKind::Resources) {
        return;
    }
    // Otherwise what is owned may have changed (a purchase the server refused, a new account
    // record): the skin on show stays and shows as it stands now.
    ShowCube();
}

} // namespace quadlo::ui
