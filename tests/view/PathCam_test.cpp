/*
 * Builds a field whose camera follows three stand points and three look points, then moves it by
 * setting the match camera's position between 0 and 1. A position set there reaches the camera
 * node with the next frame, so the tests run one before they look. They also cover the tuning
 * values passed to the camera model, the start position on activation and the case where nothing
 * has changed.
 */
#include "view/PathCam.h"

#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/StageLoader.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::CameraOf;
using fixtures::ExpectNear;
using fixtures::FieldScene;
namespace model = match::model;

// World positions. The two stretches run in different directions, and each look point belongs to
// the stand point of the same index.
const std::vector<glm::vec3> Stands = {{0, 5, -10}, {10, 5, -10}, {10, 5, 0}};
const std::vector<glm::vec3> Looks = {{0, 0, 0}, {10, 0, 2}, {4, 0, 0}};

// Tuning is applied while the field is being built, before the scene is handed to the test.
FieldScene Path(std::function<void(PathCam&)> tune = {})
{
    return FieldScene({{FieldScene::Flat(0, 7, 6), [tune](engine::Node& root, const Stage& stage) {
                            fixtures::Row(7)(root, stage);
                            engine::Node& camera = root.AddChild("MainCamera");
                            camera.AddComponent<engine::render::Camera>();
                            auto& path = camera.AddComponent<PathCam>();
                            engine::Node& points = root.AddChild("Path");
                            points.SetLocalPosition({0, 1, 0}); // points are taken where they are in the world
                            for (std::size_t i = 0; i < Stands.size(); ++i) {
                                engine::Node& stand = points.AddChild("Stand" + std::to_string(i));
                                // The parent is raised by 1, so the same amount is taken off here
                                // to put the point at its listed world position. A path that read
                                // local positions would run 1 too low.
                                stand.SetLocalPosition(Stands[i] - glm::vec3(0, 1, 0));
                                engine::Node& look = points.AddChild("Look" + std::to_string(i));
                                look.SetLocalPosition(Looks[i] - glm::vec3(0, 1, 0));
                                path.pathPoints.push_back(&stand);
                                path.targetPoints.push_back(&look);
                            }
                            if (tune)
                                tune(path);
                        }}});
}

TEST(PathCam, ItWalksThePathEvenlyPerStretchLookingAtTheMatchingTargets)
{
    FieldScene s = Path();
    struct Case {
        float pos;
        glm::vec3 stand;
        glm::vec3 look;
    };
    // Three points make two stretches, each taking half of the range. Position 0.75 gives 0.75 x 2
    // = 1.5: the second stretch, half done, so the stand is (10, 5, -5) and the look (7, 0, 1). At
    // 1.0 there is no following point to blend with. The last case steps back to show that the
    // order of positions does not matter.
    const Case cases[] = {
        {0.0f, Stands[0], Looks[0]},     {0.25f, {5, 5, -10}, {5, 0, 1}},
        {0.75f, {10, 5, -5}, {7, 0, 1}}, // halfway between the second and the third point
        {1.0f, Stands[2], Looks[2]}, // exactly on the last
        {0.5f, Stands[1], Looks[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        s.Get<match::Camera>().Set(c.pos, true);
        s.Frame();
        engine::Node& camera = CameraOf(s);
        ExpectNear(camera.WorldPosition(), c.stand);
        const glm::vec3 forward = camera.WorldRotation() * glm::vec3(0, 0, 1);
        // The camera looks along its local +z axis; a dot product above 0.9999 allows less than
        // one degree of error.
        EXPECT_GT(glm::dot(forward, glm::normalize(c.look - c.stand)), 0.9999f);
    }
}

TEST(PathCam, ItHandsItsTuningToTheCameraAndNeverWraps)
{
    FieldScene s = Path([](PathCam& path) {
        path.KeyRate = 0.7f;
        path.TouchMoveRate = 0.03f;
        path.SwipeFactor = 0.0004f;
        path.VelocityDamping = 0.8f;
    });
    auto& cam = s.Get<model::Cam>();
    EXPECT_FALSE(cam.WrapAround);
    EXPECT_FLOAT_EQ(cam.KeyMoveRate, 0.7f);
    EXPECT_FLOAT_EQ(cam.TouchMoveRate, 0.03f);
    EXPECT_FLOAT_EQ(cam.SwipeFactor, 0.0004f);
    EXPECT_FLOAT_EQ(cam.VelocityDamping, 0.8f);

    // Values changed while the match runs take effect; the path's own win over others'.
    CameraOf(s).GetComponent<PathCam>()->KeyRate = 2;
    // A write from elsewhere lasts only until the next frame, when the path puts its own 0.8 back.
    cam.VelocityDamping = 0.1f;
    s.Frame();
    EXPECT_FLOAT_EQ(cam.KeyMoveRate, 2);
    EXPECT_FLOAT_EQ(cam.VelocityDamping, 0.8f);
    // Without wrapping, 1.2 is held at 1.0 and does not come round to 0.2.
    s.Get<match::Camera>().Set(1.2f, true);
    EXPECT_FLOAT_EQ(cam.CurrentPos, 1.0f) << "the path ends at its last point";
}

TEST(PathCam, EachActivationStartsTheCameraAtItsStartPosition)
{
    FieldScene s = Path([](PathCam& path) { path.StartPosition = 0.5f; });
    auto& cam = s.Get<model::Cam>();
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.5f);
    ExpectNear(CameraOf(s).WorldPosition(), Stands[1]);
    // Moves the camera off its start first; otherwise the final 0.5 would prove nothing about the
    // activation.
    s.Get<match::Camera>().Set(0.0f, true);
    s.Frame();
    CameraOf(s).SetActive(false);
    // A frame passes while the camera is inactive, so that switching it on again counts as a new
    // activation.
    s.Frame();
    CameraOf(s).SetActive(true);
    s.Frame();
    EXPECT_FLOAT_EQ(cam.CurrentPos, 0.5f);
}

TEST(PathCam, AnUnchangedPositionLeavesTheCameraWhereItIs)
{
    FieldScene s = Path();
    s.Get<match::Camera>().Set(0.25f, true);
    s.Frame();
    // Recomputed from the moved point, position 0.25 would put the camera at (-15, 3, -5). It
    // stays, because the position itself has not changed.
    s.Loader().Field()->Find("Path/Stand0")->SetLocalPosition({-40, 0, 0});
    s.Run(0.1);
    ExpectNear(CameraOf(s).WorldPosition(), {5, 5, -10});
}

} // namespace
} // namespace quadlo::view
