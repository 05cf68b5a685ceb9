#include "tests/tutorial/TutorialFixture.h"

#include "core/Container.h"
#include "core/SceneHost.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "tutorial/SceneLogicFirstLevel.h"

namespace quadlo::tutorial::testing {

namespace {

// How many columns lie between `from` and `to`; on a ring field the way round may be shorter.
// (A function rather than a lambda in TurnTo: a coroutine frame that holds a lambda, a type
// without linkage, is refused when this file shares a unity batch.)
int ColumnDistance(int from, int to, int columns, bool ring)
{
    const int d = std::abs(from - to);
    return ring ? std::min(d, columns - d) : d;
}

} // namespace

Tutorial::Tutorial(harness::GameUi::Options options) : game(std::move(options)), ui(game.ui)
{}

harness::GameUi::Options Tutorial::Fresh(const std::string& server)
{
    harness::GameUi::Options options;
    options.server = server;
    options.tutorialPlayed = false;
    return options;
}

bool Tutorial::Alerting()
{
    engine::Node* hint = ui.TryFind("TutorialHint");
    auto* animation = hint ? hint->GetComponent<engine::anim::Animation>() : nullptr;
    return animation && animation->IsPlaying();
}

engine::Task Tutorial::UntilWaiting(int step)
{
    engine::Task wait = ui.Until(
        [this, step] {
            core::Container* scene = game.App().Scenes().SceneContainer();
            if (!scene || !scene->template TryResolve<model::Tutorial>())
                return false;
            const auto& t = Model();
            return t.CurrentStep == step && !t.Animating;
        },
        "the tutorial to wait at step " + std::to_string(step));
    co_await wait;
}

engine::Task Tutorial::UntilScene(int scene)
{
    co_await game.UntilScreen("Tutorial" + std::to_string(scene));
    engine::Task wait = ui.Until([this, scene] { return Model().CurrentScene == scene; },
                                 "tutorial scene " + std::to_string(scene) + " to start");
    co_await wait;
}

engine::Task Tutorial::TapField()
{
    co_await ui.Tap("TouchArea");
}

engine::Task Tutorial::TurnTo(int column, int drags)
{
    const int columns = game.SceneGet<match::model::StageInfo>().Columns;
    const bool ring = game.SceneGet<match::model::StageInfo>().WrapAround;
    // Which way a drag turns depends on the field; a drag that leads away turns back.
    float direction = 1;
    for (int i = 0; i < drags && Selection().CurrentColumn() != column; ++i) {
        const int before = ColumnDistance(Selection().CurrentColumn(), column, columns, ring);
        co_await ui.Drag("TouchArea", {direction * 90.0f, 0.0f}, 6);
        co_await ui.Frames(10); // a flick comes to rest
        if (ColumnDistance(Selection().CurrentColumn(), column, columns, ring) > before)
            direction = -direction;
    }
}

engine::Task Tutorial::UntilCanDrop()
{
    engine::Task wait = ui.Until([this] { return Selection().CanDrop(); }, "the aim to rest");
    co_await wait;
}

engine::Task Tutorial::AimAt(int column)
{
    co_await TurnTo(column);
    co_await UntilCanDrop();
}

engine::Task Tutorial::PlayScene(int scene)
{
    co_await UntilScene(scene);
    if (scene == 2) {
        co_await UntilWaiting(1);
        co_await ui.Tap("Continue");
        co_await UntilWaiting(2);
        co_await TurnTo(SceneLogicFirstLevel::TargetColumn);
        co_await UntilWaiting(3);
        co_await UntilCanDrop();
        co_await TapField();
        co_await UntilWaiting(4);
        co_await ui.Tap("Continue");
        co_return;
    }
    // Later scenes: one drop into the column the lesson is about, then a tap.
    co_await UntilWaiting(1);
    co_await AimAt(scene == 5 ? 7 : 3);
    co_await TapField();
    co_await UntilWaiting(2);
    co_await ui.Tap("Continue");
    if (scene == 5)
        co_await UntilWaiting(3);
}

engine::Task Tutorial::GiveName(std::string nickname)
{
    co_await ui.UntilShown("NameInput");
    co_await ui.Type("NameInput", nickname);
    co_await ui.Tap("Continue");
}

engine::Task Tutorial::PlayThrough(std::string nickname)
{
    for (int scene = 2; scene <= 5; ++scene)
        co_await PlayScene(scene);
    co_await GiveName(nickname);
}

} // namespace quadlo::tutorial::testing
