/*
 * Camera tuning set on a field is copied into the Cam model. The touch rate is copied again as
 * frames run, so a change to it on a live field takes effect, while WrapAround is passed on only
 * once and a later change to it leaves the camera alone.
 */
#include "view/CamSettings.h"

#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/StageLoader.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
namespace model = match::model;

TEST(CamSettings, TheFieldsTuningReachesTheCameraAndRatesFollowChanges)
{
    FieldScene s({{FieldScene::Ring(0, 8, 6), [](engine::Node& root, const Stage& stage) {
                       // The row builder puts the eight plates in place first; the settings then
                       // join them on the same root.
                       fixtures::Row(8)(root, stage);
                       auto& settings = root.AddComponent<CamSettings>();
                       // The four rates all differ, so two values that were mixed up would fail
                       // the checks.
                       settings.KeyRate = 0.4f;
                       settings.TouchMoveRate = 0.02f;
                       settings.SwipeFactor = 0.0003f;
                       settings.VelocityDamping = 0.85f;
                       settings.WrapAround = true;
                   }}});
    auto& cam = s.Get<model::Cam>();
    EXPECT_TRUE(cam.WrapAround);
    EXPECT_FLOAT_EQ(cam.KeyMoveRate, 0.4f);
    EXPECT_FLOAT_EQ(cam.TouchMoveRate, 0.02f);
    EXPECT_FLOAT_EQ(cam.SwipeFactor, 0.0003f);
    EXPECT_FLOAT_EQ(cam.VelocityDamping, 0.85f);

    auto& settings = *s.Loader().Field()->GetComponent<CamSettings>();
    settings.TouchMoveRate = 0.05f;
    settings.WrapAround = false;
    s.Frame();
    EXPECT_FLOAT_EQ(cam.TouchMoveRate, 0.05f);
    EXPECT_TRUE(cam.WrapAround) << "the ring is told once, when the field is built";
}

} // namespace
} // namespace quadlo::view
