/*
 * A sprite outside the fields takes its picture from the current stage, whose id ends the
 * picture's name. The test writes CurrentStage into the model and then fires a change, since the
 * model alone updates nothing: the picture is chosen again only on a change of kind Stage.
 */
#include "view/BackgroundCam.h"

#include "engine/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/StageLoader.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
namespace model = match::model;

// Two stages; the scene's own backdrop (outside the fields) follows the current stage.
FieldScene Backdrop()
{
    // Each stage comes with a row of as many plates as it has columns, 7 and 8, because a field
    // with fewer plates than columns is refused.
    return FieldScene(
        {{FieldScene::Flat(2, 7, 6), fixtures::Row(7)}, {FieldScene::Ring(5, 8, 6), fixtures::Row(8)}},
        [](engine::Scene& scene) {
            engine::Node& backdrop = scene.Root().AddChild("Backdrop");
            auto& picture = backdrop.AddComponent<engine::render::SpriteRenderer>(engine::render::Picture{"", {2, 3}});
            backdrop.AddComponent<BackgroundCam>().Renderer = &picture;
        });
}

// The reference points into the renderer, so the scene must outlive it.
const engine::render::Picture& Shown(FieldScene& s)
{
    return s.Find("Backdrop").GetComponent<engine::render::SpriteRenderer>()->Picture();
}

TEST(BackgroundCam, TheCurrentStagesPictureShowsFromTheFirstFrameAndChangesWithTheStage)
{
    FieldScene s = Backdrop();
    EXPECT_EQ(Shown(s).name, "background/test-2");
    EXPECT_EQ(Shown(s).size, glm::vec2(2, 3)) << "only the picture changes, not its size";

    // A new record names another stage during the match: the picture changes at once.
    s.Get<model::MatchMaking>().CurrentStage = 5;
    s.Bus().Fire(core::ModelChange(core::ModelChange::Kind::Stage));
    EXPECT_EQ(Shown(s).name, "background/test-5");
    // No stage has the id 77. The Profile change is fired first to show that the new id stays
    // without effect until a Stage change makes the component look at it.
    s.Get<model::MatchMaking>().CurrentStage = 77;
    s.Bus().Fire(core::ModelChange(core::ModelChange::Kind::Profile));
    EXPECT_EQ(Shown(s).name, "background/test-5") << "other changes leave it";
    s.Bus().Fire(core::ModelChange(core::ModelChange::Kind::Stage));
    EXPECT_EQ(Shown(s).name, "background/test-2") << "an unknown stage shows the first stage's";
}

} // namespace
} // namespace quadlo::view
