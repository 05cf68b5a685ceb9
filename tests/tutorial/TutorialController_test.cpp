/*
 * Drives tutorial scenes with drags and taps and checks what each step allows: turning the camera,
 * dropping into a column, and whether a refused drop warns. The tests mostly wait for a step to
 * stand still before they act, since the permissions change from step to step. A drop is judged by
 * the cube count before and after it, and an accepted action by the animation running again. The
 * last test reads the column restriction directly.
 */
#include "tutorial/TutorialController.h"

#include "core/Signals.h"
#include "match/TutorialRestriction.h"
#include "tests/tutorial/TutorialFixture.h"
#include "tutorial/SceneLogicFirstLevel.h"

#include <gtest/gtest.h>

namespace quadlo::tutorial {
namespace {

using engine::Task;
using testing::Tutorial;

TEST(TutorialController, TheFirstSceneLocksTheCameraUntilItsTurnThenTakesOneDropIntoTheTargetColumn)
{
    Tutorial t;
    t.ui.Run([&]() -> Task {
        co_await t.UntilScene(2);
        // Baseline for the drags below: while the camera is locked, the position must stay exactly
        // equal.
        const float start = t.CamPos();
        // Steps 0 and 1: watching only.
        co_await t.ui.Drag("TouchArea", {200, 0});
        EXPECT_EQ(t.CamPos(), start) << "the camera turned while the first step played";
        co_await t.UntilWaiting(1);
        co_await t.ui.Drag("TouchArea", {200, 0});
        EXPECT_EQ(t.CamPos(), start) << "the camera turned at the second step";
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 6) << "a cube dropped before the player was asked to";
        EXPECT_FALSE(t.Alerting()) << "a drop refused while only watching warns nobody";
        EXPECT_TRUE(t.ui.IsShown("Continue"));
        co_await t.ui.Tap("Continue");

        // Step 2: turn the field to the target; a drop now is refused with a warning.
        co_await t.UntilWaiting(2);
        EXPECT_FALSE(t.ui.IsShown("Continue")) << "the step waits for the turn, not a tap";
        EXPECT_TRUE(t.ui.IsShown("Arrow0")) << "the arrow shows how to turn";
        co_await t.TapField();
        EXPECT_TRUE(t.Alerting());
        EXPECT_EQ(t.Cubes(), 6);
        // TurnTo stops dragging once the column is selected, so the drag after it tests the lock
        // and not the aiming.
        co_await t.TurnTo(SceneLogicFirstLevel::TargetColumn);
        EXPECT_EQ(t.Selection().CurrentColumn(), SceneLogicFirstLevel::TargetColumn);
        EXPECT_TRUE(t.Model().Animating) << "reaching the target column lets the animation go on";
        const float aimed = t.CamPos();
        co_await t.ui.Drag("TouchArea", {200, 0});
        EXPECT_EQ(t.CamPos(), aimed) << "the camera turned after the target was reached";

        // Step 3: the drop into the target column goes through and resumes the animation.
        co_await t.UntilWaiting(3);
        EXPECT_FALSE(t.ui.IsShown("Arrow0"));
        EXPECT_TRUE(t.ui.IsShown("Arrow1"));
        // The aim must have come to rest first; otherwise the tap could be refused for that reason
        // and not because of the step.
        co_await t.UntilCanDrop();
        co_await t.TapField();
        // The scene held 6 cubes through all the refused taps; the seventh is the player's.
        EXPECT_EQ(t.Cubes(), 7);
        EXPECT_TRUE(t.Model().Animating);
        co_await t.UntilWaiting(4);
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 7) << "nothing drops once the lesson is done";
        co_await t.ui.Drag("TouchArea", {200, 0});
        EXPECT_EQ(t.CamPos(), aimed);
        co_await t.ui.Tap("Continue");
        co_await t.UntilScene(3);
    });
}

TEST(TutorialController, ALaterSceneWarnsOfARefusedDropOnlyBeforeItsFirstMove)
{
    Tutorial t;
    t.ui.Run([&]() -> Task {
        co_await t.UntilScene(2);
        // Loads the scene directly instead of playing scene 2 to its end.
        t.game.Load("Tutorial3");
        co_await t.UntilScene(3);
        // Step 0: nothing drops, and the attempt warns.
        EXPECT_EQ(t.Model().CurrentStep, 0);
        // Column 3 is one that step 1 opens, so the refusal here comes from the step and not from
        // the column.
        co_await t.AimAt(3);
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 5);
        EXPECT_TRUE(t.Alerting());

        co_await t.UntilWaiting(1);
        co_await t.ui.Seconds(1); // the warning has played out
        EXPECT_FALSE(t.Alerting());
        // A column the step does not open refuses, still with a warning.
        co_await t.AimAt(2);
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 5);
        EXPECT_TRUE(t.Alerting());
        // Lets this warning end as well, or it could still be playing at the last check, which
        // expects none.
        co_await t.ui.Seconds(1);

        co_await t.AimAt(7);
        EXPECT_EQ(t.Selection().CurrentColumn(), 7);
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 6) << "an allowed column takes the drop";
        EXPECT_TRUE(t.Model().Animating) << "the drop lets the animation go on";
        // TurnTo and not AimAt, which would also wait for the permission to drop. Column 3 was
        // open at step 1 along with 7, so it is the move already made that refuses this drop.
        co_await t.TurnTo(3);
        co_await t.TapField();
        EXPECT_EQ(t.Cubes(), 6) << "a second drop before the next step is refused";
        EXPECT_FALSE(t.Alerting()) << "and after the scene's first move without a warning";
    });
}

// The columns expected here are also those PlayScene aims for: 7 in scene 5 and 3 in scenes 3 and
// 4. A change to a scene's columns has to be made in both places.
TEST(TutorialController, EachSceneOpensItsOwnColumnsAndShowsThePlayersSkin)
{
    struct Case {
        int scene;
        int open1;
        int open2;
    };
    // -1 stands for no column: scene 3 opens 3 and 7, scene 4 only 3, scene 5 only 7.
    for (const Case c : {Case{3, 3, 7}, Case{4, 3, -1}, Case{5, 7, -1}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        Tutorial t;
        t.ui.Run([&]() -> Task {
            co_await t.UntilScene(2);
            t.game.Load("Tutorial" + std::to_string(c.scene));
            co_await t.UntilScene(c.scene);
            auto& restriction = t.game.SceneGet<match::TutorialRestriction>();
            // Nothing is open when the scene starts; the columns are expected only once step 1
            // waits.
            EXPECT_EQ(restriction.onlyAllowedCol, -1);
            EXPECT_EQ(restriction.onlyAllowedCol2, -1);
            co_await t.UntilWaiting(1);
            EXPECT_EQ(restriction.onlyAllowedCol, c.open1);
            EXPECT_EQ(restriction.onlyAllowedCol2, c.open2);
            EXPECT_TRUE(restriction.CanRotate());
            const auto& cubes = t.game.Get<match::model::GameCubes>();
            EXPECT_NE(cubes.Player[0], cubes.Player[1]) << "the opponent's cubes look like the player's";
        });
    }
}

} // namespace
} // namespace quadlo::tutorial
