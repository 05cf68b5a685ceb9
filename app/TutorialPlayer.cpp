/*
 * Steps a bot through the tutorial, one decision per frame. AfterFrame reads the tutorial state
 * and the restriction from the running scene's container, notes a change of scene or step, then
 * takes the first case that applies: name field, continue button, drop column, free turning. Taps
 * and typed text go in through the bot, and TurnTo spreads a camera turn over several frames.
 */
#include "app/TutorialPlayer.h"

#include "app/BotPlayer.h"
#include "core/Container.h"
#include "core/SceneHost.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Element.h"
#include "engine/ui/Input.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "match/TutorialRestriction.h"
#include "platform/IInputInjector.h"
#include "tutorial/Models.h"
#include "tutorial/SceneLogicFirstLevel.h"

#include <ostream>
#include <random>

namespace quadlo::app {
namespace {

// False also when no node has that name or the node has no Element, so callers can ask about
// controls that a scene lacks.
bool Shown(engine::Scene& scene, std::string_view name)
{
    engine::Node* node = scene.FindByName(name);
    auto* element = node ? node->GetComponent<engine::ui::Element>() : nullptr;
    return element && element->IsShown();
}

} // namespace

std::string TutorialPlayer::RandomNickname()
{
    std::random_device seed;
    // The remainder is 0 to 8999, so the number always has four digits: a seed of 12345 leaves
    // 3345 and gives "Bot4345".
    return "Bot" + std::to_string(1000 + seed() % 9000);
}

void TutorialPlayer::AfterFrame()
{
    Application& app = _bot.App();
    core::Container* scene = app.Scenes().SceneContainer();
    engine::Scene* shown = app.Scenes().CurrentScene();
    // Scenes come and go between frames, so the container must be started, not yet disposed and
    // hold a Tutorial before anything is read from it.
    if (!scene || !shown || !scene->IsStarted() || scene->IsDisposed() ||
        !scene->TryResolve<tutorial::model::Tutorial>())
        return;
    const auto& tutorial = scene->Resolve<tutorial::model::Tutorial>();
    const std::uint64_t frame = app.Loop().GetTime().FrameCount();
    if (tutorial.CurrentScene == 0 || frame < _nextActionFrame)
        return; // the scene has not started yet, or a tap is still landing
    if (tutorial.CurrentScene != _scene) {
        _scene = tutorial.CurrentScene;
        // No step matches -1 here, so a new scene that begins at the old scene's step number still
        // restarts the reading time.
        _step = -1;
        _turnAnnounced = false;
        _out << "bot: tutorial scene " << _scene << std::endl;
    }
    // Returning before the step is noted makes the reading time count from when the animation
    // rests.
    if (tutorial.Animating)
        return;
    const double now = app.Loop().GetTime().RealTimeSinceStart();
    if (tutorial.CurrentStep != _step) {
        _step = tutorial.CurrentStep;
        _stepSince = now;
        _out << "bot: tutorial scene " << _scene << " waits at step " << _step << std::endl;
    }

    if (!_named && Shown(*shown, "NameInput")) {
        // The field has the keyboard as soon as it shows.
        _named = true;
        // Typed at frame 100, the next action comes at frame 104 at the earliest.
        _nextActionFrame = frame + TapFrames;
        for (const engine::ui::TextInput& part : engine::ui::TextInput::Split(_nickname))
            _bot.Input().Push(part);
        _out << "bot: typing the nickname " << _nickname << std::endl;
        return;
    }
    if (now - _stepSince < _readSeconds)
        return;
    // A tap that fails leaves _nextActionFrame alone, so it is tried again on the next frame.
    // While the button shows, the cases below wait.
    if (Shown(*shown, "Continue")) {
        if (_bot.Tap("Continue")) {
            _nextActionFrame = frame + TapFrames;
            _out << "bot: tapping Continue" << std::endl;
        }
        return;
    }
    const auto& restriction = scene->Resolve<match::TutorialRestriction>();
    // A negative column means not set: -1 and 3 give column 3, and two negatives mean that no drop
    // is asked for.
    const int column = restriction.onlyAllowedCol >= 0 ? restriction.onlyAllowedCol : restriction.onlyAllowedCol2;
    if (column >= 0) {
        // The order matters: the tap is sent only once the selection is on the column and a drop
        // is possible. Until then each frame turns a little further or waits.
        if (TurnTo(*scene, column) && scene->Resolve<match::model::Selection>().CanDrop() && _bot.Tap("TouchArea")) {
            _nextActionFrame = frame + TapFrames;
            _out << "bot: tapping the field to drop into column " << column << std::endl;
        }
        return;
    }
    if (restriction.canRotate && _scene == 2) {
        // The first lesson: turn the field to its target column.
        if (!_turnAnnounced) {
            _turnAnnounced = true;
            _out << "bot: turning the field to column " << tutorial::SceneLogicFirstLevel::TargetColumn << std::endl;
        }
        // No frame delay is set here, because the turn has to continue on every frame.
        TurnTo(*scene, tutorial::SceneLogicFirstLevel::TargetColumn);
    }
}

// Decides by the selected column, not by the camera's aim. When the aim arrives first it still
// returns false, and a later call returns true once the selection has followed.
bool TutorialPlayer::TurnTo(core::Container& scene, int column)
{
    if (scene.Resolve<match::model::Selection>().CurrentColumn() == column)
        return true;
    if (_bot.TurnTowards(scene, column, TurnRate) == BotPlayer::Turn::There)
        scene.Resolve<match::Camera>().Move(0); // aimed, but the selection has not followed yet
    return false;
}

} // namespace quadlo::app
