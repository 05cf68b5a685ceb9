/*
 * Checks how the stage loader keeps the field in the scene in step with the current stage.
 * SetStage changes the model and fires a signal; the loader answers by keeping the field, or by
 * replacing it and publishing the new geometry in StageInfo. Counting the GameStageInfo changes
 * shows whether a field was really installed again.
 */
#include "view/StageLoader.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/BaseField.h"
#include "view/FieldCubes.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
using fixtures::Row;
using ChangeKind = core::ModelChange::Kind;
namespace model = match::model;

// Stage 4 comes first and is the one the scene starts with. The two differ in columns, height and
// wrapping, so stale geometry would show.
FieldScene TwoStages()
{
    return FieldScene({{FieldScene::Flat(4, 7, 6), Row(7)}, {FieldScene::Ring(9, 10, 8), Row(10)}});
}

void SetStage(FieldScene& s, int id)
{
    // The model is set before the signal is fired, because the loader handles the signal during
    // Fire and needs the new stage by then.
    s.Get<model::MatchMaking>().CurrentStage = id;
    s.Bus().Fire(core::ModelChange(ChangeKind::Stage));
}

TEST(StageLoader, TheCurrentStagesFieldIsLoadedWithTheScene)
{
    FieldScene s = TwoStages();
    auto& loader = s.Loader();
    ASSERT_NE(loader.Field(), nullptr);
    EXPECT_EQ(loader.Field()->Name(), "test-4");
    EXPECT_EQ(loader.Field()->Parent(), &loader.GetNode());
    EXPECT_EQ(s.Get<model::StageInfo>().Columns, 7);
    EXPECT_EQ(s.Changes(ChangeKind::GameStageInfo), 1);
}

TEST(StageLoader, TheSameStageAgainKeepsTheFieldAndItsCubes)
{
    FieldScene s = TwoStages();
    engine::Node* field = s.Loader().Field();
    // A cube on the board would be lost if the same stage were loaded again.
    s.Cubes().AddMove({false, {0, 3}, 0}, false);
    SetStage(s, 4);
    s.Frame();
    EXPECT_EQ(s.Loader().Field(), field);
    EXPECT_FALSE(field->IsDestroyed());
    EXPECT_EQ(s.Changes(ChangeKind::GameStageInfo), 1);
    EXPECT_EQ(s.Find("Board/Cubes/PlayerA").Children().size(), 1u);
}

TEST(StageLoader, AnotherStageReplacesTheFieldAndItsGeometry)
{
    FieldScene s = TwoStages();
    engine::Node* old = s.Loader().Field();
    SetStage(s, 9);
    // The old field is marked as destroyed at once, without a frame. The pointer is read only
    // here, before the frame after which the old node has left the tree.
    EXPECT_TRUE(old->IsDestroyed());
    ASSERT_NE(s.Loader().Field(), old);
    EXPECT_EQ(s.Loader().Field()->Name(), "test-9");
    EXPECT_EQ(s.Changes(ChangeKind::GameStageInfo), 2);
    const auto& info = s.Get<model::StageInfo>();
    EXPECT_EQ(info.Columns, 10);
    EXPECT_EQ(info.Height, 8);
    EXPECT_TRUE(info.WrapAround);
    EXPECT_EQ(info.Positions.size(), 10u);
    s.Frame();
    EXPECT_EQ(s.Find("Board/Stage").Children().size(), 1u) << "the old field is gone";
}

TEST(StageLoader, AStageTheCatalogueLacksGetsItsFirstField)
{
    FieldScene s = TwoStages();
    // Going to stage 9 first makes the fallback visible: the unknown id 1234 has to bring back
    // stage 4, not keep what was there.
    SetStage(s, 9);
    SetStage(s, 1234);
    EXPECT_EQ(s.Loader().Field()->Name(), "test-4");
    EXPECT_EQ(s.Get<model::StageInfo>().Columns, 7);
}

} // namespace
} // namespace quadlo::view
