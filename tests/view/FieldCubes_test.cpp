/*
 * Moves become cubes on the board. AddMove puts a cube below its player's root, gives it its cell,
 * skin and a quarter turn, and brings that player's dust under it; an animated move also sounds
 * and pulses. Clear empties the board, ShowGameOverCombo lights a finished line, and
 * FetchLevelPreset reads cubes that an author placed back as moves. The tests run a whole
 * FieldScene and look at the node tree, the lists in PlayerRoot and the counters for sound and
 * haptics. Skins and seed have to be set before the first move, since cubes are finished as they
 * are added.
 */
#include "view/FieldCubes.h"

#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "engine/fx/ParticleSystem.h"
#include "match/Models.h"
#include "match/RandomController.h"
#include "tests/view/FieldSceneFixture.h"
#include "tests/view/TestFields.h"
#include "view/CubePosition.h"
#include "view/CubeType.h"
#include "view/PlayerRoot.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quadlo::view {
namespace {

using fixtures::ExpectNear;
using fixtures::FieldScene;
using fixtures::PlatesAt;
using fixtures::Row;
using fixtures::Yaw;
namespace model = match::model;

core::MoveAdded MoveOf(int player, int column, int y)
{
    return {true, {player, column}, y};
}

// Any player number other than 0 leads to B's root.
engine::Node& Root(FieldScene& s, int player)
{
    return s.Find(player == 0 ? "Board/Cubes/PlayerA" : "Board/Cubes/PlayerB");
}

// The cubes below a player's root that are still on the field.
std::vector<engine::Node*> CubesOf(FieldScene& s, int player)
{
    // A destroyed cube stays among the children until the next frame, so it is skipped here and a
    // clear can be checked at once. The pointers belong to the root and must not be kept beyond a
    // frame that removes cubes.
    std::vector<engine::Node*> cubes;
    for (const auto& child : Root(s, player).Children())
        if (!child->IsDestroyed())
            cubes.push_back(child.get());
    return cubes;
}

int ShownSkin(const engine::Node& cube)
{
    const auto* type = cube.GetComponent<CubeType>();
    // The value is still -1 when the first active skin is met, so a second one fails the check in
    // the loop. A cube with no active skin returns -1.
    int shown = -1;
    for (int skin = 0; skin < static_cast<int>(type->types.size()); ++skin)
        if (type->TypeNode(skin)->ActiveSelf()) {
            EXPECT_EQ(shown, -1) << "two skins shown";
            shown = skin;
        }
    return shown;
}

// The quarter turn a cube stands in on top of its plate's orientation, or -1 for none.
int QuarterTurnOf(const engine::Node& cube, const glm::quat& plate)
{
    // The cube's rotation is the plate's rotation times the quarter turn, so the plate's inverse
    // from the left leaves the turn alone. It is compared with 0, 90, 180 and 270 degrees; the
    // absolute value accepts a quaternion and its negative, and 0.9999 allows a difference of
    // about 1.6 degrees.
    const glm::quat turn = glm::inverse(plate) * cube.LocalRotation();
    for (int k = 0; k < 4; ++k)
        if (std::abs(glm::dot(turn, Yaw(90.0f * static_cast<float>(k)))) > 0.9999f)
            return k;
    return -1;
}

// Four plates at odd places, each turned differently, below a moved parent.
FieldScene OddField()
{
    // The parent's offset of (1, 0, -1) is added to each plate, so the plate of column 2, placed
    // at (6, 0.5, 4), stands at (7, 0.5, 3) in the world.
    return FieldScene(
        {{FieldScene::Flat(0, 4, 6),
          PlatesAt({{0, 0.5f, 2}, {3, 0.5f, 2}, {6, 0.5f, 4}, {9, 0.5f, 4}}, {0, 90, 180, 45}, {1, 0, -1})}});
}

TEST(FieldCubes, EachMoveShowsACubeOfItsPlayerInItsCellOnItsPlate)
{
    FieldScene s = OddField();
    s.Get<model::GameCubes>().Set(4, 9);
    auto& cubes = s.Cubes();
    cubes.AddMove(MoveOf(0, 2, 0), false);
    cubes.AddMove(MoveOf(1, 2, 1), false);
    cubes.AddMove(MoveOf(0, 3, 0), false);

    ASSERT_EQ(CubesOf(s, 0).size(), 2u);
    ASSERT_EQ(CubesOf(s, 1).size(), 1u);
    const auto& info = s.Get<model::StageInfo>();
    struct Case {
        int player;
        int index;
        int column;
        int y;
        int skin;
    };
    // The index counts a player's own cubes in the order they were added, so the third move is A's
    // cube 1. Column 2 holds a cube of each player, which shows that the height belongs to the
    // column and not to the player.
    const Case cases[] = {{0, 0, 2, 0, 4}, {1, 0, 2, 1, 9}, {0, 1, 3, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " column " << c.column << " y " << c.y);
        engine::Node& cube = *CubesOf(s, c.player)[static_cast<std::size_t>(c.index)];
        // The plate's base in x and z, the cell's height 2y + 1 above the field's floor.
        const glm::vec3 base = info.Positions[static_cast<std::size_t>(c.column)];
        // The plate's own height of 0.5 does not count: a cube at y 0 stands at 1 and one at y 1
        // stands at 3.
        ExpectNear(cube.LocalPosition(), {base.x, 2.0f * static_cast<float>(c.y) + 1.0f, base.z});
        EXPECT_EQ(cube.GetComponent<CubePosition>()->column, c.column);
        EXPECT_EQ(cube.GetComponent<CubePosition>()->y, c.y);
        EXPECT_EQ(ShownSkin(cube), c.skin);
        // Which quarter turn it is depends on the random numbers, so only its being one of the
        // four is checked here.
        EXPECT_NE(QuarterTurnOf(cube, info.Rotations[static_cast<std::size_t>(c.column)]), -1);
    }
    ExpectNear(info.Positions[2], {7, 0.5f, 3});
}

TEST(FieldCubes, TheSameMovesFromTheSameSeedTurnEveryCubeAlikeOnEveryDevice)
{
    const std::vector<core::MoveAdded> moves = {MoveOf(0, 1, 0), MoveOf(1, 1, 1), MoveOf(0, 2, 0), MoveOf(1, 0, 0),
                                                MoveOf(0, 1, 2), MoveOf(1, 3, 0), MoveOf(0, 3, 1), MoveOf(1, 2, 1)};
    // One device shows the moves as they come, the other caught up silently after a pause.
    const auto turns = [&](int seed, bool animated) {
        // Each run gets a new scene, and the seed is set before the first move, so no random
        // numbers drawn earlier can shift the sequence.
        FieldScene s = OddField();
        s.Get<match::RandomController>().Init(seed);
        for (const auto& move : moves)
            s.Cubes().AddMove(move, animated);
        std::vector<int> seen;
        const auto& info = s.Get<model::StageInfo>();
        // The result lists A's cubes and then B's, not the order of play. As both devices are read
        // in the same way, the lists can be compared entry by entry.
        for (int player = 0; player < 2; ++player)
            for (engine::Node* cube : CubesOf(s, player))
                seen.push_back(QuarterTurnOf(
                    *cube, info.Rotations[static_cast<std::size_t>(cube->GetComponent<CubePosition>()->column)]));
        return seen;
    };
    const auto live = turns(1234, true);
    EXPECT_EQ(turns(1234, false), live);
    // A -1 stands for a cube that is not on a quarter turn. Without this check, two runs that were
    // wrong in the same way would pass as equal.
    EXPECT_EQ(std::count(live.begin(), live.end(), -1), 0);
    // Eight cubes with four turns each allow 65536 results, so two seeds will hardly agree by
    // chance. Both seeds are fixed, so the outcome does not vary from run to run.
    EXPECT_NE(turns(98765, true), live) << "another match's seed turns its cubes otherwise";
}

TEST(FieldCubes, OnlyAnimatedCubesSoundAndPulseButEveryCubeRaisesDust)
{
    FieldScene s = OddField();
    auto& cubes = s.Cubes();
    // A catch-up of three server moves: only the last one is animated.
    cubes.AddMove(MoveOf(0, 0, 0), false);
    cubes.AddMove(MoveOf(1, 1, 0), false);
    EXPECT_EQ(s.audio.PlayCount(engine::Clip::Drop), 0);
    EXPECT_EQ(s.haptics.PulseCount(), 0);
    engine::Node& dustB = s.Find("Board/DustB");
    // Cells are 2 high and a cube's position is its centre, so 1 below it is the cube's underside.
    // B's cube was added without animation, and its dust has moved all the same.
    ExpectNear(dustB.WorldPosition(), CubesOf(s, 1)[0]->WorldPosition() - glm::vec3(0, 1, 0));

    cubes.AddMove(MoveOf(0, 0, 1), true);
    EXPECT_EQ(s.audio.PlayCount(engine::Clip::Drop), 1);
    EXPECT_EQ(s.haptics.PulseCount(), 1);
    // Each player's dust stands under that player's newest cube and is playing.
    engine::Node& dustA = s.Find("Board/DustA");
    ExpectNear(dustA.WorldPosition(), CubesOf(s, 0)[1]->WorldPosition() - glm::vec3(0, 1, 0));
    for (engine::Node* dust : {&dustA, &dustB})
        for (const auto& effect : dust->Children())
            EXPECT_TRUE(effect->GetComponent<engine::fx::ParticleSystem>()->IsPlaying()) << dust->Name();
    // Particles come out as time passes, so they can be counted only after a frame.
    s.Frame();
    EXPECT_GT(dustA.FindChild("Dust")->GetComponent<engine::fx::ParticleSystem>()->ParticleCount(), 0u);
}

TEST(FieldCubes, ClearingTakesEveryCubeOffTheFieldWithItsDust)
{
    FieldScene s = OddField();
    auto& cubes = s.Cubes();
    cubes.AddMove(MoveOf(0, 0, 0), true);
    cubes.AddMove(MoveOf(1, 0, 1), true);
    s.Frame();
    cubes.Clear();
    EXPECT_TRUE(CubesOf(s, 0).empty());
    EXPECT_TRUE(CubesOf(s, 1).empty());
    // PlayerRoot keeps its own list of cubes besides the node's children. It has to be emptied in
    // the same call, because the nodes themselves are gone after the next frame.
    EXPECT_TRUE(Root(s, 0).GetComponent<PlayerRoot>()->Cubes().empty());
    for (const char* dust : {"Board/DustA/Dust", "Board/DustB/Dust"}) {
        // A stopped effect can still have particles in the air, so playing and particle count are
        // checked separately, and before a frame has passed.
        const auto* effect = s.Find(dust).GetComponent<engine::fx::ParticleSystem>();
        EXPECT_FALSE(effect->IsPlaying()) << dust;
        EXPECT_EQ(effect->ParticleCount(), 0u) << dust;
    }
    s.Frame();
    EXPECT_TRUE(Root(s, 0).Children().empty()) << "the cube objects are gone";
    cubes.AddMove(MoveOf(1, 2, 0), false);
    EXPECT_EQ(CubesOf(s, 1).size(), 1u) << "the board takes new cubes after a clear";
}

// Both signs are needed: the win animation must be playing and the burst must hang below the cube.
bool Lit(const engine::Node& cube)
{
    return cube.GetComponent<engine::anim::Animation>()->IsPlaying("win") && cube.FindChild("WinBurst") != nullptr;
}

TEST(FieldCubes, AWinningLineAcrossTheRingsSeamLightsItsCubes)
{
    FieldScene s({{FieldScene::Ring(3, 8, 6), Row(8)}});
    auto& cubes = s.Cubes();
    // A holds five cubes in a row over the seam, but the line is only four long, so the one in
    // column 2 has to stay dark.
    for (int column : {6, 7, 0, 1, 2})
        cubes.AddMove(MoveOf(0, column, 0), false);
    // B has a cube beside the line and one above it, but none in its cells, so the same line shown
    // for B finds nothing to light.
    cubes.AddMove(MoveOf(1, 5, 0), false);
    cubes.AddMove(MoveOf(1, 6, 1), false);

    // From column 6 the four cells are 6, 7, 8 and 9; on a ring of 8 the last two become columns 0
    // and 1.
    const wire::Combo seam{{6, 0}, 4, static_cast<int>(model::Direction::Horizontal)};
    struct Case {
        const char* name;
        int player;
        wire::Combo combo;
        std::vector<int> litColumnsOfA;
    };
    // All cases share one scene and nothing puts a lit cube out between them, so the cases that
    // must leave A's cubes dark come before the one that lights them.
    const Case cases[] = {
        {"player B lights nothing of A's", 1, seam, {}},
        {"no such player", 2, seam, {}},
        {"no such player below", -1, seam, {}},
        {"a line of nothing", 0, {{6, 0}, 0, 1}, {}},
        {"the line over the seam", 0, seam, {6, 7, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cubes.ShowGameOverCombo(c.player, c.combo);
        std::vector<int> lit;
        // Cubes are visited in the order they were added, which is why the expected list reads 6,
        // 7, 0, 1 and is not sorted.
        for (engine::Node* cube : CubesOf(s, 0))
            if (Lit(*cube))
                lit.push_back(cube->GetComponent<CubePosition>()->column);
        EXPECT_EQ(lit, c.litColumnsOfA);
    }
    EXPECT_FALSE(s.Find("Board/DustA/Dust").GetComponent<engine::fx::ParticleSystem>()->IsPlaying())
        << "the winner's dust stops when the line lights";
}

TEST(FieldCubes, ALineOverACellWithoutACubeOfThePlayerLightsTheOthers)
{
    FieldScene s({{FieldScene::Flat(0, 7, 6), Row(7)}});
    auto& cubes = s.Cubes();
    for (int y = 0; y < 3; ++y)
        cubes.AddMove(MoveOf(0, 4, y), false);
    // The line covers y 0 to 3 in column 4, while A has cubes at y 0 to 2. The empty top cell is
    // passed over and must not stop the other three from lighting.
    cubes.ShowGameOverCombo(0, {{4, 0}, 4, static_cast<int>(model::Direction::Up)});
    int lit = 0;
    for (engine::Node* cube : CubesOf(s, 0))
        lit += Lit(*cube);
    EXPECT_EQ(lit, 3);
}

// Cubes an author placed below the players' roots: (player, column, height).
struct Placed {
    int player;
    int column;
    int y;
};

// The list is captured by value, because the returned function runs inside the FieldScene
// constructor, after this function's parameter is gone.
FieldScene::Author PlaceCubes(std::vector<Placed> placed)
{
    return [placed](engine::Scene& scene) {
        for (const auto& p : placed) {
            engine::Node& root = *scene.Find(p.player == 0 ? "Board/Cubes/PlayerA" : "Board/Cubes/PlayerB");
            engine::Node& cube = root.AddChild("Placed");
            // The height comes from where the cube stands; only the column is authored.
            cube.SetLocalPosition({3.0f * static_cast<float>(p.column), 2.0f * static_cast<float>(p.y) + 1.0f, 0.0f});
            // The height starts as -1, so a right value later on can only have come from the
            // cube's position.
            cube.AddComponent<CubePosition>(p.column, -1);
        }
    };
}

TEST(FieldCubes, TheLevelPresetListsPlacedCubesColumnByColumnFromTheBottomUp)
{
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        std::vector<core::Move> preset;
    };
    // A preset entry holds player and column but no height, since playing the moves in order
    // stacks the cubes. That is why each column is listed from the bottom and ends at its first
    // gap: with cubes at y 0 and y 2 in column 3 only the lower one counts, as no move could leave
    // y 1 empty. Column 9 lies beyond the seven columns of this field.
    const Case cases[] = {
        {"nothing placed", {}, {}},
        {"A's two cubes in column 2 come after B's in column 0",
         {{0, 2, 0}, {0, 2, 1}, {1, 0, 0}},
         {{1, 0}, {0, 2}, {0, 2}}},
        {"placed top first, listed bottom first", {{1, 5, 1}, {0, 5, 0}}, {{0, 5}, {1, 5}}},
        {"only the cubes below a gap count", {{0, 3, 0}, {1, 3, 2}, {1, 1, 0}}, {{1, 1}, {0, 3}}},
        {"a cube outside the field is left out", {{0, 9, 0}, {0, 1, 0}}, {{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The author function places its cubes during construction, and the match's moves are
        // already filled from them when the constructor returns.
        FieldScene s({{FieldScene::Flat(0, 7, 6), Row(7)}}, PlaceCubes(c.placed));
        EXPECT_EQ(s.Cubes().FetchLevelPreset(), c.preset);
        EXPECT_EQ(s.Get<model::Moves>().CurrentMoves(), c.preset) << "the match starts from the preset";
    }
}

TEST(FieldCubes, PlacedCubesTakeTheirHeightFromWhereTheyStandAndGoWithAClear)
{
    FieldScene s({{FieldScene::Flat(0, 7, 6), Row(7)}}, PlaceCubes({{0, 2, 0}, {0, 2, 1}, {0, 2, 2}}));
    const auto& placed = Root(s, 0).GetComponent<PlayerRoot>()->Cubes();
    ASSERT_EQ(placed.size(), 3u);
    // This cube was authored with -1 and stands at height 5, which gives (5 - 1) / 2 = 2.
    EXPECT_EQ(placed[2]->y, 2);
    // The column comes first and the height second. Column 2 is filled from y 0 to 2, so y 3 finds
    // nothing and gives null.
    EXPECT_EQ(Root(s, 0).GetComponent<PlayerRoot>()->GetCubeAtPos(2, 1), placed[1]);
    EXPECT_EQ(Root(s, 0).GetComponent<PlayerRoot>()->GetCubeAtPos(2, 3), nullptr);
    s.Cubes().Clear();
    EXPECT_TRUE(CubesOf(s, 0).empty());
}

TEST(PlayerRoot, ACubesHeightIsItsCentreLessOneHalvedTowardsZero)
{
    struct Case {
        float centre;
        int y;
    };
    // A centre of 2.9 gives 0.95 and is cut to 0. A centre of 0 gives -0.5, which also becomes 0,
    // where rounding down would give -1. The last centre is a rounding error below 7 and would be
    // cut from 2.99999975 to 2, yet it has to count as 3, so a cube that stands a hair too low
    // keeps its cell.
    const Case cases[] = {{1.0f, 0}, {2.9f, 0}, {3.0f, 1}, {11.0f, 5}, {0.0f, 0}, {6.9999995f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerRoot::HeightOf(c.centre), c.y) << c.centre;
}

} // namespace
} // namespace quadlo::view
