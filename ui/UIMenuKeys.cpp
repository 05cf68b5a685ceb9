/*
 * Turns key presses into menu actions, once per frame. Update first looks for a usable key at all,
 * then picks one screen, the stage selection ahead of the home screen. HomeKeys and StageKeys act
 * only when Reachable confirms that the control concerned is exposed. Init sets the bus together
 * with _input, so the check of _input at the top of Update covers the bus as well.
 */
#include "ui/UIMenuKeys.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Element.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Keyboard.h"
#include "ui/UIHomeMain.h"
#include "ui/UISnapHorizontal.h"
#include "ui/UIStageInfo.h"
#include "ui/UIStageScreen.h"
#include "view/ISoundEffects.h"

#include <algorithm>
#include <iterator>

namespace quadlo::ui {
namespace {

using engine::ui::Key;

bool Shown(const engine::Node* node)
{
    return node && node->ActiveInHierarchy();
}

bool IsSelfOrAncestor(const engine::Node& candidate, const engine::Node* node)
{
    // The node hit may be a child of the control, such as a label inside a button, so the walk
    // climbs by Parent; a null node gives false.
    for (; node; node = node->Parent())
        if (node == &candidate)
            return true;
    return false;
}

} // namespace

void UIMenuKeys::Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::ui::EventSystem& input)
{
    _bus = &bus;
    _sounds = &sounds;
    _input = &input;
}

bool UIMenuKeys::Pressed(engine::ui::Key key) const
{
    const engine::ui::Keyboard& keys = _input->Keys();
    return keys.WentDown(key) && !keys.TakenByText(key);
}

bool UIMenuKeys::Reachable(const engine::Node* control) const
{
    if (!Shown(control))
        return false;
    const auto* element = control->GetComponent<engine::ui::Element>();
    return element && IsSelfOrAncestor(*control, _input->Raycast(element->ScreenRect().Center()));
}

void UIMenuKeys::Update(const engine::Time&)
{
    if (!_input)
        return;
    static constexpr Key Used[] = {Key::Left, Key::Right, Key::Enter, Key::Space, Key::Escape, Key::Backspace};
    // Without a fresh press no ray is cast, as Reachable and its Raycast come only after this.
    if (std::none_of(std::begin(Used), std::end(Used), [this](Key key) { return Pressed(key); }))
        return;
    if (Stages && Shown(&Stages->GetNode()))
        StageKeys();
    else if (Home && Shown(&Home->GetNode()))
        HomeKeys();
}

void UIMenuKeys::HomeKeys()
{
    if (Pressed(Key::Left) && Reachable(Home->ButtonPrev))
        Home->OnClickCubePrev();
    else if (Pressed(Key::Right) && Reachable(Home->ButtonNext))
        Home->OnClickCubeNext();
    else if ((Pressed(Key::Enter) || Pressed(Key::Space)) && Reachable(Home->PlayButton))
        Home->OnClickPlay();
}

void UIMenuKeys::StageKeys()
{
    if (!Carousel)
        return;
    if (Pressed(Key::Escape) || Pressed(Key::Backspace)) {
        if (Reachable(Stages->BackButton))
            Stages->OnBackClick();
        // Returns even when the back button is covered, so an arrow or Enter pressed in the same
        // frame is not acted on as well.
        return;
    }
    if (!Reachable(&Carousel->GetNode()))
        return;
    if (Pressed(Key::Left))
        Carousel->GlideTo(Carousel->Index() - 1);
    else if (Pressed(Key::Right))
        Carousel->GlideTo(Carousel->Index() + 1);
    else if (Pressed(Key::Enter) || Pressed(Key::Space)) {
        const int index = Carousel->Index();
        // The index comes from the carousel while Cards is configured separately, so both its
        // range and a null entry are checked: with 5 cards, 0 to 4 pass.
        if (index < 0 || index >= static_cast<int>(Cards.size()) || !Cards[static_cast<std::size_t>(index)])
            return;
        if (_sounds)
            _sounds->PlayButtonClick();
        _bus->Fire(core::UIStageClick{Cards[static_cast<std::size_t>(index)]->StageId});
    }
}

} // namespace quadlo::ui
