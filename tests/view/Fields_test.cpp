/*
 * Checks that the game's stage fields match their catalogue entries and that camera, clouds and
 * background fit them. The tests of column geometry build a field alone through Built and look at
 * the StageInfo it fills in. The tests of what is seen run a whole FieldScene, aim at columns, let
 * a frame pass and then measure world positions. Many of them loop over the catalogue, with
 * SCOPED_TRACE naming the field that failed.
 */
#include "app/scenes/Fields.h"

#include "core/SignalBus.h"
#include "engine/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "view/BaseField.h"
#include "view/FieldCubes.h"
#include "view/ObjectTemplates.h"
#include "view/PathCam.h"
#include "view/SmoothCam.h"
#include "view/StageDB.h"
#include "view/StageLoader.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
namespace model = match::model;

// Every field of the catalogue: the stages and the tutorial's.
std::vector<Stage> AllFields()
{
    const StageDB db = StageDB::Load();
    std::vector<Stage> fields = db.Stages();
    // The tutorial keeps its stages in a list of its own, so they are appended to get the same
    // checks.
    for (const auto& tutorial : db.TutorialStages())
        fields.push_back(tutorial.stage);
    return fields;
}

// The field's columns as the match sees them.
model::StageInfo Built(const Stage& stage)
{
    // Declared first so that it outlives the field, which is given the bus in Init.
    core::SignalBus bus;
    core::DeclareBaseSignals(bus);
    engine::Node root("Field");
    ObjectTemplates templates;
    app::scenes::AddFields(templates, StageDB::Load());
    engine::Node& field = templates.Build(stage.field, root);
    model::StageInfo info;
    // Init writes the columns into info, which is returned by value, so callers don't depend on
    // the node tree that ends here.
    field.GetComponent<BaseField>()->Init(bus, info);
    return info;
}

// Cubes are 2 units wide: neighbours must not touch.
constexpr float MinGap = 2.2f;

TEST(Fields, EveryFieldOfTheCatalogueHasAPlatePerColumn)
{
    ObjectTemplates templates;
    app::scenes::AddFields(templates, StageDB::Load());
    for (const Stage& stage : AllFields()) {
        SCOPED_TRACE(stage.field);
        // An assertion rather than an expectation, since Built needs the template; a missing one
        // ends the whole test.
        ASSERT_TRUE(templates.Has(stage.field));
        const model::StageInfo info = Built(stage);
        EXPECT_EQ(info.Columns, stage.Columns);
        EXPECT_EQ(info.Height, stage.Height);
        EXPECT_EQ(info.WrapAround, stage.WrapAround);
        EXPECT_EQ(static_cast<int>(info.Positions.size()), stage.Columns);
        for (const glm::vec3& base : info.Positions)
            EXPECT_NEAR(base.y, 0.0f, 1e-5f) << "the columns stand on the field's floor";
    }
}

TEST(Fields, AFlatStageStandsItsColumnsInAnEvenRow)
{
    for (const Stage& stage : AllFields()) {
        if (stage.WrapAround)
            continue;
        SCOPED_TRACE(stage.field);
        const auto positions = Built(stage).Positions;
        // The first gap is the measure for the rest. Comparing vectors, not lengths, also catches
        // a row that bends: gaps of (3, 0, 0) and (0, 0, 3) are equally long but fail.
        const glm::vec3 step = positions[1] - positions[0];
        EXPECT_GE(glm::length(step), MinGap);
        for (std::size_t c = 1; c < positions.size(); ++c)
            EXPECT_LT(glm::distance(positions[c] - positions[c - 1], step), 1e-4f) << "column " << c;
    }
}

TEST(Fields, AWrapAroundStageStandsItsColumnsInAClosedRingInOrder)
{
    for (const Stage& stage : AllFields()) {
        if (!stage.WrapAround)
            continue;
        SCOPED_TRACE(stage.field);
        const auto positions = Built(stage).Positions;
        // The mean of the positions, which is the circle's centre when the columns are evenly
        // spaced.
        glm::vec3 centre(0.0f);
        for (const auto& p : positions)
            centre += p / static_cast<float>(positions.size());
        const float radius = glm::distance(positions[0], centre);
        const float step = glm::two_pi<float>() / static_cast<float>(positions.size());
        for (std::size_t c = 0; c < positions.size(); ++c) {
            const std::size_t next = (c + 1) % positions.size(); // the last column neighbours the first
            EXPECT_NEAR(glm::distance(positions[c], centre), radius, 1e-3f) << "column " << c;
            // Neighbours on a circle are a chord of 2r sin(step / 2) apart. With 8 columns and a
            // radius of 4 the step is 45 degrees and the chord about 3.06.
            EXPECT_NEAR(glm::distance(positions[c], positions[next]), 2.0f * radius * std::sin(step / 2), 1e-3f);
            const glm::vec3 a = positions[c] - centre;
            const glm::vec3 b = positions[next] - centre;
            // The sign of y tells the direction of the turn: from (1, 0, 0) to (0, 0, -1) it is
            // +1. Distances alone would accept a column that steps back.
            EXPECT_GT(glm::cross(a, b).y, 0.0f) << "each column a step further round the same way";
        }
        EXPECT_GE(2.0f * radius * std::sin(step / 2), MinGap);
    }
}

TEST(Fields, TwoStagesCannotShareAField)
{
    Stage a;
    a.field = "field/shared";
    Stage b = a;
    b.stageId = 1;
    // Built outside the expectation, so the exception has to come from AddFields and not from the
    // database.
    const StageDB db({a, b}, {{2, a}});
    ObjectTemplates templates;
    EXPECT_THROW(app::scenes::AddFields(templates, db), std::invalid_argument);
}

// The plate nearest to the main camera's place.
int NearestPlate(FieldScene& s)
{
    // Reads the camera's node rather than the camera model, so a frame must have run since the
    // last aim.
    const glm::vec3 camera = s.Loader().Field()->Find("MainCamera")->WorldPosition();
    const auto& positions = s.Get<model::StageInfo>().Positions;
    int nearest = -1;
    float best = std::numeric_limits<float>::max();
    for (int c = 0; c < static_cast<int>(positions.size()); ++c) {
        const float d = glm::distance(
            glm::vec2(camera.x, camera.z),
            glm::vec2(positions[static_cast<std::size_t>(c)].x, positions[static_cast<std::size_t>(c)].z));
        // Strictly less, so the lower column wins a tie. Height is left out of the distance, and
        // without columns the result is -1.
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    return nearest;
}

TEST(Fields, TheCameraFacesTheColumnItAimsAtOnEveryStage)
{
    const StageDB db = StageDB::Load();
    for (const Stage& stage : db.Stages()) {
        SCOPED_TRACE(stage.field);
        FieldScene s(stage.stageId);
        engine::Node& field = *s.Loader().Field();
        const bool orbit = field.Find("MainCamera")->GetComponent<SmoothCam>() != nullptr;
        EXPECT_EQ(orbit, stage.WrapAround) << "rings are circled, rows are walked along";
        EXPECT_EQ(field.Find("MainCamera")->GetComponent<PathCam>() != nullptr, !stage.WrapAround);
        EXPECT_EQ(s.Get<model::Cam>().WrapAround, stage.WrapAround);

        s.Get<model::GameTurn>().IsLocalPlayerTurn = true;
        // Both ends, a neighbour and the middle: 0, 1, 3 and 6 on a stage of seven columns.
        for (int column : {0, 1, stage.Columns / 2, stage.Columns - 1}) {
            s.Aim(column);
            // Lets the selection and the camera's node follow the aim before they are checked, one
            // against the model and one by distance.
            s.Frame();
            EXPECT_EQ(s.Get<model::Selection>().CurrentColumn(), column);
            EXPECT_EQ(NearestPlate(s), column) << "aimed at " << column;
        }
    }
}

// A drifting cloud never passes between the camera and the field: wherever the player turns the
// camera, every cloud's path round the field stays farther out than the camera stands.
TEST(Fields, CloudsDriftBeyondTheCameraOnEveryStage)
{
    // Half a cloud's width: the mesh is about 2.2 wide, scaled 2.5 times.
    constexpr float CloudHalfWidth = 3.0f;
    const auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
    // Counts the stages that were really checked, so the test can't pass by skipping them all.
    int clouded = 0;
    const StageDB db = StageDB::Load();
    for (const Stage& stage : db.Stages()) {
        SCOPED_TRACE(stage.field);
        FieldScene s(stage.stageId);
        engine::Node& field = *s.Loader().Field();
        engine::Node* decor = field.Find("Decor");
        if (!decor || !decor->Find("Cloud0"))
            continue;
        ++clouded;
        s.Get<model::GameTurn>().IsLocalPlayerTurn = true;
        float farthest = 0.0f;
        for (int column = 0; column < stage.Columns; ++column) {
            s.Aim(column);
            s.Frame();
            const glm::vec3 eye = field.Find("MainCamera")->WorldPosition();
            // Keeps the largest horizontal distance from Decor over all the columns, as the camera
            // need not stand equally far out at each.
            farthest = std::max(farthest, glm::length(flat(eye) - flat(decor->WorldPosition())));
        }
        // Stops at the first missing number, so clouds must be numbered from 0 without a gap to be
        // checked.
        for (int i = 0; engine::Node* cloud = decor->Find("Cloud" + std::to_string(i)); ++i) {
            // The radius of the puff's path round its cloud node. The camera is measured from
            // Decor, so the comparison counts on both nodes sharing a vertical axis. The half
            // width rounds 2.2 * 2.5 / 2 = 2.75 up to 3: an orbit of 20 needs a camera nearer than
            // 17.
            const float orbit = glm::length(flat(cloud->Find("Puff")->WorldPosition()) - flat(cloud->WorldPosition()));
            EXPECT_GT(orbit - CloudHalfWidth, farthest) << "cloud " << i << " drifts through the camera's path";
        }
    }
    EXPECT_GT(clouded, 0) << "no stage has clouds";
}

TEST(Fields, TheStagesBackgroundFillsTheViewInsideTheFarPlane)
{
    for (int id : {0, 3, 17}) {
        FieldScene s(id);
        s.Frame();
        engine::Node& camera = *s.Loader().Field()->Find("MainCamera");
        engine::Node& background = *camera.Find("Background");
        SCOPED_TRACE(s.Loader().Field()->Name());
        EXPECT_EQ(background.GetComponent<engine::render::SpriteRenderer>()->Picture().name,
                  StageDB::Load().GetBGSprite(id));
        const auto& lens = *camera.GetComponent<engine::render::Camera>();
        // Projects the offset onto the camera's forward axis, here +Z, because clipping goes by
        // depth and not by straight distance. With a far plane at 100 the depth must lie between
        // 99 and 100.
        const float depth =
            glm::dot(background.WorldPosition() - camera.WorldPosition(), camera.WorldRotation() * glm::vec3(0, 0, 1));
        EXPECT_LT(depth, lens.FarClip());
        EXPECT_GT(depth, lens.FarClip() - 1.0f);
    }
}

} // namespace
} // namespace quadlo::view
