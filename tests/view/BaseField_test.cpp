/*
 * A field turns its plates and its stage settings into a filled StageInfo and then announces it
 * with a single GameStageInfo change. Each test builds a field by hand, calls Init and reads the
 * places, turns and sweep order from the info. The stage's column count decides how many plates
 * are used: extra ones are ignored, and too few make Init throw without announcing anything.
 */
#include "view/BaseField.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "match/Models.h"
#include "tests/view/TestFields.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace quadlo::view {
namespace {

using fixtures::Yaw;

// Records the kind of each ModelChange, so a test can tell which changes Init raised and how many.
// The handler captures this, so a rig must stay where it was built and not be copied.
struct FieldRig {
    FieldRig()
    {
        core::DeclareBaseSignals(bus);
        bus.Subscribe<core::ModelChange>(this, [this](const core::ModelChange& m) { changes.push_back(m.kind); });
    }
    // The handler writes into changes, so it is removed here, while the bus and the list both
    // still exist.
    ~FieldRig() { bus.UnsubscribeAll(this); }

    // A field of `plates` plates standing in a row below a moved, turned parent.
    BaseField& Build(const Stage& stage, int plates, std::vector<int> order = {})
    {
        auto& field = root.AddComponent<BaseField>();
        field.Stage = stage;
        field.selectionOrder = std::move(order);
        engine::Node& parent = root.AddChild("Plates");
        parent.SetLocalPosition({10, 1, 0});
        for (int c = 0; c < plates; ++c) {
            engine::Node& plate = parent.AddChild("Plate" + std::to_string(c));
            // Together with the parent's offset, plate c stands at x = 10 + 2c and y = 1 in the
            // world, which puts plate 3 at (16, 1, 0).
            plate.SetLocalPosition({2.0f * static_cast<float>(c), 0, 0});
            // Each plate is turned 15 degrees further than the one before, so a turn tells which
            // plate it was read from: plate 2 has 30 degrees.
            plate.SetLocalRotation(Yaw(15.0f * static_cast<float>(c)));
            field.plates.push_back(&plate);
        }
        return field;
    }

    core::SignalBus bus;
    engine::Node root{"Field"};
    match::model::StageInfo info;
    std::vector<core::ModelChange::Kind> changes;
};

Stage StageOf(int columns, int height, bool wrap)
{
    Stage stage;
    stage.Columns = columns;
    stage.Height = height;
    stage.WrapAround = wrap;
    return stage;
}

TEST(BaseField, ThePlatesGiveEachColumnItsPlaceAndTurn)
{
    FieldRig rig;
    rig.Build(StageOf(4, 5, false), 4).Init(rig.bus, rig.info);
    EXPECT_EQ(rig.info.Columns, 4);
    EXPECT_EQ(rig.info.Height, 5);
    EXPECT_FALSE(rig.info.WrapAround);
    ASSERT_EQ(rig.info.Positions.size(), 4u);
    ASSERT_EQ(rig.info.Rotations.size(), 4u);
    // Places in the world, turns relative to the plates' parent.
    EXPECT_EQ(rig.info.Positions[3], glm::vec3(16, 1, 0));
    // A quaternion and its negative are the same turn, so the dot product may be near 1 or near
    // -1; the absolute value accepts both.
    EXPECT_LT(std::abs(std::abs(glm::dot(rig.info.Rotations[2], Yaw(30))) - 1.0f), 1e-5f);
    EXPECT_EQ(rig.changes, (std::vector<core::ModelChange::Kind>{core::ModelChange::Kind::GameStageInfo}));
}

TEST(BaseField, TheSweepFollowsTheAuthoredOrderOrElseGoesRoundTheColumns)
{
    struct Case {
        const char* name;
        Stage stage;
        std::vector<int> authored;
        std::vector<int> order;
    };
    // Without an authored order the columns run upwards from 0, and a ring adds column 0 once
    // more, so 7 columns give 8 entries. An authored order is used as it stands and gets no
    // closing entry, even on a ring.
    const Case cases[] = {
        {"a row of 7", StageOf(7, 6, false), {}, {0, 1, 2, 3, 4, 5, 6}},
        {"a ring of 7 ends where it began", StageOf(7, 6, true), {}, {0, 1, 2, 3, 4, 5, 6, 0}},
        {"a ring of 8", StageOf(8, 6, true), {}, {0, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"an authored order", StageOf(4, 6, true), {3, 1, 2, 0}, {3, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Build adds a BaseField and a set of plates to the rig's root, so each case needs a fresh
        // rig.
        FieldRig rig;
        rig.Build(c.stage, c.stage.Columns, c.authored).Init(rig.bus, rig.info);
        EXPECT_EQ(rig.info.SelectionOrder, c.order);
    }
}

TEST(BaseField, MorePlatesThanColumnsLeaveTheRestOut)
{
    FieldRig rig;
    rig.Build(StageOf(3, 6, false), 5).Init(rig.bus, rig.info);
    EXPECT_EQ(rig.info.Positions.size(), 3u);
}

TEST(BaseField, AFieldWithTooFewPlatesIsRefusedWithItsStage)
{
    FieldRig rig;
    Stage stage = StageOf(8, 6, true);
    stage.stageId = 12;
    // Seven plates for eight columns is the smallest shortage there can be.
    auto& field = rig.Build(stage, 7);
    try {
        field.Init(rig.bus, rig.info);
        FAIL() << "accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("stage 12"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(rig.changes.empty());
}

} // namespace
} // namespace quadlo::view
