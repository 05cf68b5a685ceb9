/*
 * Checks how a camera converts between viewport, screen and world points, which nodes it draws and
 * in what order cameras are found. The camera takes its pose from its node, so the tests place and
 * turn the node first and then ask the camera. Viewport points run from 0 to 1 across the view,
 * with the depth in front of the camera as z.
 */
#include "engine/render/Camera.h"

#include "engine/Node.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace quadlo::engine::render {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Camera, ViewPointsAndWorldPointsRoundTrip)
{
    struct Case {
        const char* name;
        Projection projection;
        glm::vec3 parentPosition;
        float parentYaw;
        glm::vec3 position;
        glm::vec3 lookAt;
        glm::vec2 viewportMin, viewportSize;
    };
    const Case cases[] = {
        {"orbit", Projection::Perspective, {0, 0, 0}, 0, {0, 10, -10}, {0, 0, 0}, {0, 0}, {1, 1}},
        {"under a turned parent", Projection::Perspective, {3, 1, 2}, 70, {1, 2, -6}, {0, 0, 4}, {0, 0}, {1, 1}},
        {"portrait in a corner",
         Projection::Perspective,
         {0, 0, 0},
         0,
         {5, 5, 5},
         {0, 1, 0},
         {0.5f, 0.25f},
         {0.5f, 0.5f}},
        {"orthographic", Projection::Orthographic, {0, 0, 0}, 30, {0, 3, -8}, {0, 0, 0}, {0, 0}, {1, 1}},
    };
    const glm::vec3 viewPoints[] = {{0.5f, 0.5f, 10.0f}, {0, 0, 1.0f}, {1, 1, 250.0f}, {0.2f, 0.9f, 0.5f}};
    for (const Case& c : cases) {
        Node parent("Rig");
        parent.SetLocalPosition(c.parentPosition);
        parent.SetLocalRotation(glm::angleAxis(glm::radians(c.parentYaw), glm::vec3(0, 1, 0)));
        Node& node = parent.AddChild("Main Camera");
        Camera& camera = node.AddComponent<Camera>();
        camera.SetProjection(c.projection);
        camera.SetScreenSize({540, 960});
        camera.SetViewport(c.viewportMin, c.viewportSize);
        // The position is set before LookAt, because the direction to the target depends on where
        // the node stands. Both work in world space, so the turned and shifted parent must not
        // show in the result.
        SetWorldPosition(node, c.position);
        LookAt(node, c.lookAt);
        ExpectNear(node.WorldPosition(), c.position, 1e-4f, c.name);
        for (const glm::vec3& v : viewPoints) {
            const glm::vec3 world = camera.ViewportToWorldPoint(v);
            ExpectNear(camera.WorldToViewportPoint(world), v, 1e-3f, c.name);
            // The GL matrices put the point at the same place of the view.
            const glm::vec4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * glm::vec4(world, 1.0f);
            // Dividing by w gives coordinates from -1 to 1, and (n + 1) / 2 brings them to the
            // viewport's 0 to 1.
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            EXPECT_NEAR((ndc.x + 1) / 2, v.x, 1e-3f) << c.name;
            EXPECT_NEAR((ndc.y + 1) / 2, v.y, 1e-3f) << c.name;
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-2f, c.name);
        }
    }
}

TEST(Camera, LooksAlongItsForwardAxisWithTheWorldsUpAboveAndItsRightAtMinusX)
{
    Node node("Main Camera");
    Camera& camera = node.AddComponent<Camera>();
    node.SetLocalPosition({0, 10, -10});
    LookAt(node, {0, 0, 0});
    const glm::vec3 centre = camera.WorldToViewportPoint({0, 0, 0});
    // The camera stands 10 up and 10 back, so the depth of the origin is the square root of 100 +
    // 100, about 14.14.
    ExpectNear(centre, {0.5f, 0.5f, std::sqrt(200.0f)}, 1e-4f, "centre");
    EXPECT_LT(camera.WorldToViewportPoint({1, 0, 0}).x, 0.5f); // seen from -z, +x lies to the left
    EXPECT_GT(camera.WorldToViewportPoint({0, 1, 0}).y, 0.5f);
    EXPECT_LT(camera.WorldToViewportPoint({0, 0, -20}).z, 0.0f); // behind the camera
}

TEST(Camera, TheViewCornersAtADepthSpanTheFieldOfViewAndTheAspect)
{
    Node node("Main Camera");
    Camera& camera = node.AddComponent<Camera>();
    camera.SetScreenSize({1080, 1920});
    camera.SetClipPlanes(0.3f, 100.0f);
    // Just beyond the far plane: the conversion must work for depths the camera does not draw.
    const float depth = camera.FarClip() + 0.01f;
    const glm::vec3 p00 = camera.ViewportToWorldPoint({0, 0, depth});
    const glm::vec3 p11 = camera.ViewportToWorldPoint({1, 1, depth});
    const glm::vec3 p10 = camera.ViewportToWorldPoint({1, 0, depth});
    const glm::vec3 p01 = camera.ViewportToWorldPoint({0, 1, depth});
    const float height = glm::length(p01 - p00);
    // Half the default view angle of 60 degrees is 30, so at depth 100.01 the height is about
    // 115.5 and the width, at 1080 to 1920, about 65.
    EXPECT_NEAR(height, 2 * depth * std::tan(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(glm::length(p10 - p00), height * 1080.0f / 1920.0f, 1e-3f);
    ExpectNear(p00 + (p11 - p00) * 0.5f, {0, 0, depth}, 1e-3f, "view centre");
}

TEST(Camera, PicksNodesByLayerAndDrawsInDepthOrder)
{
    Node root("Scene");
    Node& ui = root.AddChild("Cube Portrait");
    Camera& portrait = ui.AddComponent<Camera>();
    // The portrait camera comes first in the tree but has the greater depth, so it must be found
    // after the main one.
    portrait.SetDepth(2);
    portrait.SetCullingMask(MaskOf(4));
    Node& mainNode = root.AddChild("Main Camera");
    Camera& main = mainNode.AddComponent<Camera>();
    main.SetCullingMask(EverythingMask & ~MaskOf(4));
    Node& cube = root.AddChild("Cube");
    cube.SetLayer(4);
    Node& hidden = root.AddChild("Hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Camera>();

    // The third camera is left out because its node is inactive.
    EXPECT_EQ(FindCameras(root), (std::vector<Camera*>{&main, &portrait}));
    EXPECT_TRUE(portrait.Renders(cube));
    EXPECT_FALSE(main.Renders(cube));
    EXPECT_EQ(VisibleNodes(root, MaskOf(4)), (std::vector<Node*>{&cube}));
}

TEST(Camera, LookRotationTurnsForwardToTheDirection)
{
    // Straight down is parallel to the world's up axis, where a cross product of the two is zero;
    // the rotation must still be valid, with its own up at a right angle to forward.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {1, 2, 3}};
    for (const glm::vec3& d : directions) {
        const glm::quat q = LookRotation(d);
        ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(d), 1e-5f, "forward");
        EXPECT_NEAR(glm::dot(q * glm::vec3(0, 1, 0), glm::normalize(d)), 0.0f, 1e-5f);
    }
    // A far plane nearer than the near plane is refused.
    EXPECT_THROW(Camera().SetClipPlanes(1.0f, 0.5f), std::invalid_argument);
}

} // namespace
} // namespace quadlo::engine::render
