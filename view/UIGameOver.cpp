#include "view/UIGameOver.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "match/Models.h"
#include "view/ISoundEffects.h"

namespace quadlo::view {
namespace {

void Show(engine::Node* node, bool shown)
{
    if (node)
        node->SetActive(shown);
}

} // namespace

using Outcome = match::model::GameOver::LocalPlayerInfo;

void UIGameOver::Init(core::SignalBus& bus, const engine::Time& time, const match::model::GameOver& gameOver,
                      ISoundEffects& sounds)
{
    _bus = &bus;
    _time = &time;
    _gameOver = &gameOver;
    _sounds = &sounds;
    _bus->Subscribe<core::UIControlEvent>(this, &UIGameOver::OnControlEvent);
    GetNode().SetActive(false);
    HideResults();
}

void UIGameOver::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIGameOver::HideResults()
{
    Show(buttonWin, false);
    Show(buttonLoose, false);
    Show(buttonDraw, false);
}

void UIGameOver::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowGameOver)
        ShowResult();
}

void UIGameOver::ShowResult()
{
    if (!_gameOver->IsGameOver) {
        GetNode().SetActive(false);
        HideResults();
        return;
    }
    _startTime = _time->Now();
    GetNode().SetActive(true);
    switch (_gameOver->LocalPlayer) {
    case Outcome::Win:
        _sounds->PlayWin();
        Show(buttonWin, !_gameOver->OpponentGaveUp);
        Show(ButtonPlayerLeft, _gameOver->OpponentGaveUp);
        Show(buttonLoose, false);
        Show(buttonDraw, false);
        break;
    case Outcome::Loose:
        Show(buttonWin, false);
        Show(ButtonPlayerLeft, false);
        Show(buttonLoose, true);
        Show(buttonDraw, false);
        break;
    case Outcome::Draw:
        Show(buttonWin, false);
        Show(ButtonPlayerLeft, false);
        Show(buttonLoose, false);
        Show(buttonDraw, true);
        break;
    case Outcome::None: break; // a spectator sees no result
    }
}

void UIGameOver::Update(const engine::Time& time)
{
    if (time.Now() - _startTime > Duration) {
        GetNode().SetActive(false);
        _bus->Fire(core::StateCommand(core::StateCmd::LeaveGame));
    }
}

} // namespace quadlo::view
