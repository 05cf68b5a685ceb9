/*
 * Checks that a picture below a camera is placed, turned and scaled to fill the camera's view near
 * its far plane. Hang builds the tree, Start looks for the camera among the nodes above the
 * picture, and Update then sets the picture's transform, so Start has to run before Update. The
 * expected view comes from the camera's own ViewportToWorldPoint, which lets one test cover both
 * projections.
 */
#include "view/SpriteFitCam.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "tests/view/TestFields.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quadlo::view {
namespace {

// A camera at a place, turned, with a picture hung `depth` levels below it.
struct Hung {
    // The root owns the whole tree; the two pointers below lead into it and are valid only as long
    // as it lives.
    engine::Node root{"Root"};
    engine::render::Camera* camera = nullptr;
    engine::Node* picture = nullptr;
};

// The camera is moved and turned so that local and world values differ, and the portrait screen
// makes width and height differ. A depth of 1 puts the picture directly below the camera; a depth
// of 2 puts one "Holder" between them.
void Hang(Hung& h, int depth, engine::render::Projection projection)
{
    engine::Node& node = h.root.AddChild("Camera");
    node.SetLocalPosition({1, 2, 3});
    node.SetLocalRotation(fixtures::Yaw(30));
    h.camera = &node.AddComponent<engine::render::Camera>();
    h.camera->SetProjection(projection);
    h.camera->SetClipPlanes(0.3f, 50.0f);
    h.camera->SetScreenSize({1080, 1920});
    engine::Node* parent = &node;
    for (int i = 1; i < depth; ++i)
        parent = &parent->AddChild("Holder");
    h.picture = &parent->AddChild("Picture");
    h.picture->AddComponent<SpriteFitCam>();
}

TEST(SpriteFitCam, APictureOfOneUnitCoversTheWholeViewAtTheFarPlane)
{
    for (auto projection : {engine::render::Projection::Perspective, engine::render::Projection::Orthographic}) {
        for (int depth : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "projection " << static_cast<int>(projection) << " depth " << depth);
            Hung h;
            Hang(h, depth, projection);
            auto& fit = *h.picture->GetComponent<SpriteFitCam>();
            fit.Start();
            ASSERT_EQ(fit.FoundCamera(), h.camera);
            // A clock that has not advanced will do, since the fit does not depend on elapsed
            // time.
            fit.Update(engine::Time::Driven());

            // 50 is the far plane set in Hang. The component's own offset is added so that the
            // corners are taken at the depth where the picture really hangs.
            const float d = 50.0f + fit.DistanceOffset;
            const glm::vec3 p00 = h.camera->ViewportToWorldPoint({0, 0, d});
            const glm::vec3 p11 = h.camera->ViewportToWorldPoint({1, 1, d});
            const glm::vec3 centre = h.picture->WorldPosition();
            // The middle of two opposite corners is the centre of the view at that depth.
            EXPECT_LT(glm::distance(centre, (p00 + p11) * 0.5f), 1e-3f);
            // Each corner of the picture, as its own axes carry it, is a corner of the view.
            const glm::vec3 view[] = {p00, p11, h.camera->ViewportToWorldPoint({1, 0, d}),
                                      h.camera->ViewportToWorldPoint({0, 1, d})};
            const glm::mat4 world = h.picture->WorldMatrix();
            for (glm::vec2 corner :
                 {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, 0.5f)}) {
                const glm::vec3 at(world * glm::vec4(corner, 0, 1));
                // The picture faces back towards the camera, so its axes need not run the same way
                // as the view's. Each corner is therefore matched with whichever view corner is
                // nearest, and the tolerance grows with the distance.
                float nearest = 1e9f;
                for (const glm::vec3& v : view)
                    nearest = std::min(nearest, glm::distance(at, v));
                EXPECT_LT(nearest, 1e-3f * d) << corner.x << ", " << corner.y;
            }
            // The picture's +z axis must point from its centre to the camera.
            const glm::vec3 facing = h.picture->WorldRotation() * glm::vec3(0, 0, 1);
            EXPECT_GT(glm::dot(facing, glm::normalize(h.camera->GetNode().WorldPosition() - centre)), 0.9999f);
        }
    }
}

TEST(SpriteFitCam, TheScalingFactorStretchesThePictureBeyondTheView)
{
    Hung h;
    Hang(h, 1, engine::render::Projection::Orthographic);
    auto& fit = *h.picture->GetComponent<SpriteFitCam>();
    fit.ScalingFactor = {2, 0.5f};
    fit.Start();
    fit.Update(engine::Time::Driven());
    // OrthographicSize is half the height of the view. With a size of 5 the view would be 10 high
    // and, at 1080 by 1920, 5.625 wide; the factors 2 and 0.5 then give a scale of 11.25 by 5.
    const float viewHeight = 2.0f * h.camera->OrthographicSize();
    EXPECT_NEAR(h.picture->LocalScale().x, 2.0f * viewHeight * h.camera->Aspect(), 1e-3f);
    EXPECT_NEAR(h.picture->LocalScale().y, 0.5f * viewHeight, 1e-3f);
    EXPECT_EQ(h.picture->LocalScale().z, 1.0f);
}

TEST(SpriteFitCam, WithoutACameraAboveItThePictureStaysPut)
{
    engine::Node root("Root");
    engine::Node& picture = root.AddChild("A").AddChild("B").AddChild("Picture");
    // A scale other than 1, so that any write by Update would show.
    picture.SetLocalScale({3, 3, 3});
    auto& fit = picture.AddComponent<SpriteFitCam>();
    fit.Start();
    // Update has to cope with no camera having been found and leave the transform alone.
    fit.Update(engine::Time::Driven());
    EXPECT_EQ(fit.FoundCamera(), nullptr);
    EXPECT_EQ(picture.LocalScale(), glm::vec3(3));
}

} // namespace
} // namespace quadlo::view
