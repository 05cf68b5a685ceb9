/*
 * Plays local matches on a field scene and compares what stands on the board with hand-written
 * cube lists. Moves go in through the scene's Play helper, and the result is read back from the
 * nodes below PlayerA and PlayerB, the match models, the signal bus and the audio counter. The
 * GameStart signal has to be fired before the first move. One test ends in a win, the other
 * presses on against a full column.
 */
#include "app/scenes/InGameScene.h"

#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/anim/Animation.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "view/CubePosition.h"
#include "view/CubeType.h"
#include "view/PlayerRoot.h"
#include "view/ShowSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
namespace model = match::model;

struct ShownCube {
    int column;
    int y;
    bool lit;
    bool operator==(const ShownCube&) const = default;
};

// GoogleTest finds this operator by argument lookup and prints failed comparisons as "(1, 0, lit)"
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ShownCube& s)
{
    return out << "(" << s.column << ", " << s.y << (s.lit ? ", lit)" : ")");
}

// A player's cubes as they stand on the field.
std::vector<ShownCube> ShownCubesOf(FieldScene& s, int player)
{
    std::vector<ShownCube> shown;
    engine::Node& root = s.Find(player == 0 ? "Board/Cubes/PlayerA" : "Board/Cubes/PlayerB");
    const auto& info = s.Get<model::StageInfo>();
    for (const auto& cube : root.Children()) {
        // A destroyed cube can still be among its parent's children, so it is left out of the
        // count and of the position checks.
        if (cube->IsDestroyed())
            continue;
        const auto& cell = *cube->GetComponent<CubePosition>();
        // Where the player sees it: on its column's plate, in its cell.
        const glm::vec3 expected = info.Positions[static_cast<std::size_t>(cell.column)] +
            glm::vec3(0, 2.0f * static_cast<float>(cell.y) + 1.0f, 0);
        // Cells are 2 units high and a cube's origin is its centre: y = 0 stands 1 above the
        // plate, y = 3 stands 7 above it. A cube still falling fails here, so callers run frames
        // first.
        EXPECT_LT(glm::distance(cube->WorldPosition(), expected), 1e-3f);
        EXPECT_EQ(cube->GetComponent<CubeType>()->LastType(),
                  s.Get<model::GameCubes>().Player[static_cast<std::size_t>(player)]);
        const bool lit = cube->GetComponent<engine::anim::Animation>()->IsPlaying("win");
        shown.push_back({cell.column, cell.y, lit});
    }
    return shown;
}

TEST(InGameScene, ALocalMatchPlayedThroughTheControllersShowsItsCubesAndLightsTheLine)
{
    struct Case {
        const char* name;
        int stage;
        std::vector<int> columns; // alternately A's and B's
        std::vector<ShownCube> a;
        std::vector<ShownCube> b;
    };
    // Moves alternate, starting with A. In {1, 1, 2, 2, 3, 3, 4} A takes moves 0, 2, 4 and 6,
    // which fill the bottom cells of columns 1 to 4, while B's three land on top in row 1. In the
    // second case the line runs 6, 7, 0, 1, so columns 7 and 0 have to count as neighbours. The
    // lists are in the order played, because the vectors are compared element by element.
    const Case cases[] = {
        {"four in a row on a flat stage",
         0,
         {1, 1, 2, 2, 3, 3, 4},
         {{1, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, true}},
         {{1, 1, false}, {2, 1, false}, {3, 1, false}}},
        {"four in a row over the ring's seam",
         3,
         {6, 6, 7, 7, 0, 0, 1},
         {{6, 0, true}, {7, 0, true}, {0, 0, true}, {1, 0, true}},
         {{6, 1, false}, {7, 1, false}, {0, 1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene s(c.stage);
        // Two different skins, so that a cube or hover shown for the wrong player fails the type
        // checks.
        s.Get<model::GameCubes>().Set(2, 14);
        int shownGameOver = 0;
        // The counter's address doubles as the subscriber key that UnsubscribeAll takes below.
        s.Bus().Subscribe<core::UIControlEvent>(&shownGameOver, [&](const core::UIControlEvent& e) {
            shownGameOver += e.kind == core::UIControlEvent::Kind::ShowGameOver;
        });
        s.Bus().Fire(core::GameStart{});
        auto& markers = s.Markers();

        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            s.Play(c.columns[i]);
            s.Frame();
            // After the last move nobody is next, so the hover's skin is checked only between
            // moves.
            if (i + 1 < c.columns.size()) {
                // The next player's cube hovers over the aim.
                EXPECT_EQ(markers.HoverCube()->LastType(), s.Get<model::GameCubes>().Player[(i + 1) % 2])
                    << "after move " << i;
            }
        }
        // Gives the last cube time to come to rest, as the position check allows only a thousandth
        // of a unit.
        s.Run(0.5);

        EXPECT_EQ(ShownCubesOf(s, 0), c.a);
        EXPECT_EQ(ShownCubesOf(s, 1), c.b);
        const auto& over = s.Get<model::GameOver>();
        EXPECT_TRUE(over.IsGameOver);
        EXPECT_TRUE(over.LocalPlayerWon()) << "a local match is the player's win";
        EXPECT_EQ(shownGameOver, 1);
        EXPECT_EQ(s.audio.PlayCount(engine::Clip::Drop), static_cast<int>(c.columns.size()));
        EXPECT_FALSE(markers.wireframe->ActiveInHierarchy()) << "no landing marker once the match is over";
        // The counter is declared after the scene and so dies before it; unsubscribing first keeps
        // the handler from writing to a dead local during teardown.
        s.Bus().UnsubscribeAll(&shownGameOver);
    }
}

TEST(InGameScene, AFullColumnTakesNoCubeAndShowsNoLandingMarker)
{
    FieldScene s(0);
    s.Bus().Fire(core::GameStart{});
    // A and B fill column 5 without a line: six cubes, alternating.
    for (int i = 0; i < 6; ++i)
        s.Play(5);
    s.Frame();
    EXPECT_EQ(ShownCubesOf(s, 0).size() + ShownCubesOf(s, 1).size(), 6u);
    // A seventh move into the column must add nothing. The hovering cube stays, since the match
    // goes on and the player can still aim elsewhere.
    s.Play(5);
    s.Frame();
    EXPECT_EQ(ShownCubesOf(s, 0).size() + ShownCubesOf(s, 1).size(), 6u);
    EXPECT_TRUE(s.Markers().HoverCube()->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(s.Markers().wireframe->ActiveInHierarchy());
}

} // namespace
} // namespace quadlo::view
