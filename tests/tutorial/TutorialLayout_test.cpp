/*
 * Projects the cubes of tutorial scenes 2 to 5 onto the screen and checks them against the
 * screen's height and the panel of the step text. One session visits the scenes in turn and waits
 * at step 1 of each before measuring, so the animation stands still and a text is up. The
 * measuring sits in a plain function because a failed ASSERT returns from it, which a coroutine
 * body does not allow; the test then goes on to the next scene.
 */
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Element.h"
#include "tests/tutorial/TutorialFixture.h"
#include "view/CubePosition.h"
#include "view/FieldCubes.h"
#include "view/PlayerRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::tutorial {
namespace {

using engine::Task;
using testing::Tutorial;

// Each lesson's text stands clear of the cubes it talks about: a cube the author placed has its
// middle between the screen's top and bottom and outside the shown step's panel.
void ExpectPlacedCubesClearOfTheText(Tutorial& t, int scene)
{
    engine::Scene& shown = *t.game.App().Loop().CurrentScene();
    engine::Node* eye = shown.Root().FindInSubtree("MainCamera");
    ASSERT_TRUE(eye && eye->GetComponent<engine::render::Camera>())
        << "the field of scene " << scene << " has no camera";
    const auto& camera = *eye->GetComponent<engine::render::Camera>();
    auto* cubes = shown.FindComponent<view::FieldCubes>();
    ASSERT_NE(cubes, nullptr) << "scene " << scene << " has no cubes on its field";
    const engine::ui::Element* panel = nullptr;
    // The panel's name depends on the step, so Step0 to Step7 are tried in turn and the first one
    // found with an Element is used.
    for (int step = 0; step < 8 && !panel; ++step)
        if (auto* node = t.ui.TryFind("Step" + std::to_string(step)))
            panel = node->GetComponent<engine::ui::Element>();
    ASSERT_NE(panel, nullptr) << "no step text shown in scene " << scene;
    const engine::ui::Rect text = panel->ScreenRect();
    int seen = 0;
    // An empty slot in players counts as a player without cubes.
    for (const view::PlayerRoot* player : cubes->players)
        for (const view::CubePosition* cube : player ? player->Cubes() : std::vector<view::CubePosition*>{}) {
            // Only the cube's middle is projected, so a cube whose edge reaches under the text
            // still passes.
            const glm::vec3 at = camera.WorldToScreenPoint(cube->GetNode().WorldPosition());
            const glm::vec2 screen = camera.ScreenSize();
            SCOPED_TRACE("scene " + std::to_string(scene) + ", cube at column " + std::to_string(cube->column) +
                         ", height " + std::to_string(cube->y) + ", on screen at " + std::to_string(at.x) + "," +
                         std::to_string(at.y));
            // The field is wider than the screen: the player turns to a cube beside it.
            EXPECT_TRUE(at.y >= 0 && at.y < screen.y) << "above or below the screen";
            EXPECT_FALSE(text.Contains({at.x, at.y})) << "behind the lesson's text";
            ++seen;
        }
    // Without this, a scene with no cubes would pass, as the loop would check nothing.
    EXPECT_GT(seen, 0) << "scene " << scene << " placed no cubes";
}

TEST(TutorialScenes, EachLessonsTextLeavesTheCubesItTalksAboutInSight)
{
    Tutorial t;
    t.ui.Run([&]() -> Task {
        co_await t.UntilScene(2);
        co_await t.UntilWaiting(1);
        ExpectPlacedCubesClearOfTheText(t, 2);
        // Scene 2 comes up by itself at the start; the others are loaded directly, without playing
        // the one before.
        for (int scene = 3; scene <= 5; ++scene) {
            t.game.Load("Tutorial" + std::to_string(scene));
            co_await t.UntilScene(scene);
            co_await t.UntilWaiting(1);
            ExpectPlacedCubesClearOfTheText(t, scene);
        }
    });
}

} // namespace
} // namespace quadlo::tutorial
