#include "ui/UIMenuKeys.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Keyboard.h"
#include "ui/UIHomeMain.h"
#include "ui/UISnapHorizontal.h"
#include "ui/UIStageInfo.h"
#include "ui/UIStageScreen.h"
#include "view/ISoundEffects.h"

namespace quadlo::ui {
namespace {

using engine::ui::Key;

bool Shown(const engine::Node* node)
{
    return node && node->ActiveInHierarchy();
}

} // namespace

void UIMenuKeys::Init(core::SignalBus& bus, view::ISoundEffects& sounds, const engine::ui::Keyboard& keys)
{
    _bus = &bus;
    _sounds = &sounds;
    _keys = &keys;
}

bool UIMenuKeys::Pressed(engine::ui::Key key) const
{
    return _keys && _keys->WentDown(key);
}

void UIMenuKeys::Update(const engine::Time&)
{
    if (!_keys)
        return;
    if (Stages && Shown(&Stages->GetNode()))
        StageKeys();
    else if (Home && Shown(&Home->GetNode()))
        HomeKeys();
}

void UIMenuKeys::HomeKeys()
{
    if (Pressed(Key::Left) && Shown(Home->ButtonPrev))
        Home->OnClickCubePrev();
    else if (Pressed(Key::Right) && Shown(Home->ButtonNext))
        Home->OnClickCubeNext();
    else if ((Pressed(Key::Enter) || Pressed(Key::Space)) && Shown(Home->PlayButtons))
        Home->OnClickPlay();
}

void UIMenuKeys::StageKeys()
{
    if (!Carousel)
        return;
    if (Pressed(Key::Left))
        Carousel->GlideTo(Carousel->Index() - 1);
    else if (Pressed(Key::Right))
        Carousel->GlideTo(Carousel->Index() + 1);
    else if (Pressed(Key::Escape) || Pressed(Key::Backspace))
        Stages->OnBackClick();
    else if (Pressed(Key::Enter) || Pressed(Key::Space)) {
        const int index = Carousel->Index();
        if (index < 0 || index >= static_cast<int>(Cards.size()) || !Cards[static_cast<std::size_t>(index)])
            return;
        if (_sounds)
            _sounds->PlayButtonClick();
        _bus->Fire(core::UIStageClick{Cards[static_cast<std::size_t>(index)]->StageId});
    }
}

} // namespace quadlo::ui
