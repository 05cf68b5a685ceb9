/*
 * Checks how an orbit camera follows the shared camera position around a field's centre. Each test
 * builds a scene whose field holds a "Center" node and a "MainCamera" node, changes the position
 * through match::Camera or a start value, runs frames and compares where the camera stands. The
 * position runs from 0 to 1 and maps to an angle, so the expected places are offsets from Centre.
 * A change set through match::Camera is checked only after a frame has run.
 */
#include "view/SmoothCam.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/CamSettings.h"
#include "view/StageLoader.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::CameraOf;
using fixtures::ExpectNear;
using fixtures::FieldScene;
namespace model = match::model;

// Three different non-zero coordinates, so a result that ignored the centre or swapped two axes
// would not match.
const glm::vec3 Centre{3, 2, 5};

// A ring field circled by an orbit camera with the values it has at creation, unless `tune`
// authors others.
FieldScene Orbit(std::function<void(SmoothCam&)> tune = {})
{
    // `tune` is captured by value because the build function is kept by the scene and must not
    // refer to Orbit's parameter. The ring's 8 columns have to agree with the 8 plates that Row(8)
    // adds.
    return FieldScene({{FieldScene::Ring(0, 8, 6), [tune](engine::Node& root, const Stage& stage) {
                            fixtures::Row(8)(root, stage);
                            engine::Node& centre = root.AddChild("Center");
                            centre.SetLocalPosition(Centre);
                            engine::Node& camera = root.AddChild("MainCamera");
                            camera.AddComponent<engine::render::Camera>();
                            auto& orbit = camera.AddComponent<SmoothCam>();
                            orbit.centerTransform = &centre;
                            // An empty std::function tests false here; calling it would throw
                            // std::bad_function_call.
                            if (tune)
                                tune(orbit);
                        }}});
}

// The camera looks along its own +z axis. A dot product of two unit vectors above 0.9999 allows
// less than one degree between the view direction and the line to the target.
void ExpectLooksAt(const engine::Node& camera, glm::vec3 target)
{
    const glm::vec3 forward = camera.WorldRotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(forward, glm::normalize(target - camera.WorldPosition())), 0.9999f);
}

TEST(SmoothCam, ItCirclesTheCentreAtTheAngleOfTheCameraPosition)
{
    FieldScene s = Orbit();
    struct Case {
        float pos;
        glm::vec3 place;
    };
    // At creation: 10 back, 10 up, starting behind the centre (180 degrees).
    const Case cases[] = {
        {0.0f, Centre + glm::vec3(0, 10, -10)},
        {1.0f, Centre + glm::vec3(0, 10, -10)}, // a full turn: the same place
        {0.5f, Centre + glm::vec3(0, 10, 10)}, // the opposite side
        {0.25f, Centre + glm::vec3(-10, 10, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        s.Get<match::Camera>().Set(c.pos, true);
        s.Frame();
        ExpectNear(CameraOf(s).WorldPosition(), c.place);
        ExpectLooksAt(CameraOf(s), Centre);
    }
}

TEST(SmoothCam, AuthoredAnglesAndDistancesShapeTheSweep)
{
    // With a sweep from -90 to 90 and no offset, position 0.5 gives 0 degrees, 4 units along +z,
    // and position 1 gives 90 degrees, 4 units along +x. The height of 1 is added to the centre's
    // y.
    FieldScene s = Orbit([](SmoothCam& orbit) {
        orbit.camDistance = 4;
        orbit.camHeight = 1;
        orbit.angleOffset = 0;
        orbit.minAngle = -90;
        orbit.maxAngle = 90;
    });
    s.Get<match::Camera>().Set(0.5f, true);
    s.Frame();
    ExpectNear(CameraOf(s).WorldPosition(), Centre + glm::vec3(0, 1, 4));
    s.Get<match::Camera>().Set(1.0f, true);
    s.Frame();
    ExpectNear(CameraOf(s).WorldPosition(), Centre + glm::vec3(4, 1, 0));
}

TEST(SmoothCam, AnUnchangedPositionLeavesTheCameraWhereItIs)
{
    FieldScene s = Orbit();
    s.Get<match::Camera>().Set(0.5f, true);
    s.Frame();
    const glm::vec3 before = CameraOf(s).WorldPosition();
    // Moving the centre alone must not move the camera; only a change of the position makes it
    // work out its place again.
    s.Loader().Field()->Find("Center")->SetLocalPosition({50, 0, 0});
    s.Run(0.1);
    ExpectNear(CameraOf(s).WorldPosition(), before);
    // The next change of the position moves it at once, round the centre's new place.
    s.Get<match::Camera>().Set(0.0f, true);
    s.Frame();
    // The new centre (50, 0, 0) plus the offset at position 0, which is (0, 10, -10).
    ExpectNear(CameraOf(s).WorldPosition(), glm::vec3(50, 10, -10));
}

TEST(SmoothCam, EachActivationStartsTheCameraAtItsStartPosition)
{
    FieldScene s = Orbit([](SmoothCam& orbit) { orbit.startPos = 0.25f; });
    auto& cam = s.Get<model::Cam>();
    // The camera is already activated when the scene has been built, so the start position is in
    // the model before the test runs a frame of its own.
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.25f);
    ExpectNear(CameraOf(s).WorldPosition(), Centre + glm::vec3(-10, 10, 0));

    s.Get<match::Camera>().Set(0.75f, true);
    s.Frame();
    CameraOf(s).SetActive(false);
    s.Run(0.1);
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.75f) << "an inactive camera leaves the position alone";
    CameraOf(s).SetActive(true);
    s.Frame();
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.25f);
}

TEST(SmoothCam, TheStartPositionAimsTheSelectionToo)
{
    FieldScene s = Orbit([](SmoothCam& orbit) { orbit.startPos = 0.5f; });
    s.Get<model::GameTurn>().IsLocalPlayerTurn = true;
    s.Frame();
    // The first activation came while the scene was built, before the turn was the local player's.
    // Switching the camera off and on gives another one within that turn. Position 0.5 of 8
    // columns is column 4.
    CameraOf(s).SetActive(false);
    s.Frame();
    CameraOf(s).SetActive(true);
    s.Frame();
    EXPECT_EQ(s.Get<model::Selection>().CurrentColumn(), 4);
}

TEST(SmoothCam, OnARingTheCameraGoesOnRoundPastTheLastColumn)
{
    FieldScene s = Orbit([](SmoothCam& orbit) {
        // The settings sit on the field's root, the parent of the camera's node.
        auto& settings = orbit.GetNode().Parent()->AddComponent<CamSettings>();
        settings.WrapAround = true;
        settings.VelocityDamping = 0.5f;
        settings.SwipeFactor = 0.001f;
    });
    auto& controller = s.Get<match::Camera>();
    controller.Set(0.9f, true);
    controller.Move(0.3f);
    s.Frame();
    // 0.9 + 0.3 = 1.2, which wraps round to 0.2 instead of stopping at 1.
    EXPECT_NEAR(s.Get<model::Cam>().CurrentPos, 0.2f, 1e-5f);
    ExpectNear(CameraOf(s).WorldPosition(), SmoothCam().PlaceFor(0.2f, Centre));

    // A flick turns it on for some frames, each step smaller, until it rests.
    controller.Swipe(-100);
    std::vector<float> steps;
    glm::vec3 last = CameraOf(s).WorldPosition();
    for (int i = 0; i < 10; ++i) {
        s.Frame();
        steps.push_back(glm::distance(CameraOf(s).WorldPosition(), last));
        last = CameraOf(s).WorldPosition();
    }
    EXPECT_GT(steps[0], 0.0f);
    // The small tolerance absorbs float rounding in the measured distances.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i], steps[i - 1] + 1e-5f) << i;
    // Exact equality: by the tenth frame the camera must not move at all.
    EXPECT_EQ(steps.back(), 0.0f);
}

} // namespace
} // namespace quadlo::view
