/*
 * Two panels, one for the local player and one for the opponent, stay hidden until GameStart and
 * then show the skin of their side. Which side is local is worked out from the turn number and
 * from whose turn it is, so the tests fill the model before they fire the signal.
 */
#include "view/CubeCam.h"

#include "engine/Node.h"
#include "match/Models.h"
#include "tests/view/FieldSceneFixture.h"
#include "view/CubeType.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

using fixtures::FieldScene;
using match::model::PlayerSide;
namespace model = match::model;

TEST(CubeCam, ThePanelsShowNothingUntilTheMatchStarts)
{
    FieldScene s(0);
    s.Run(0.1);
    for (const char* panel : {"PanelCubes/LocalCube", "PanelCubes/OtherCube"})
        EXPECT_FALSE(s.Find(panel).ActiveInHierarchy()) << panel;
    s.Bus().Fire(core::GameStart{});
    for (const char* panel : {"PanelCubes/LocalCube", "PanelCubes/OtherCube"})
        EXPECT_TRUE(s.Find(panel).ActiveInHierarchy()) << panel;
}

TEST(CubeCam, EachPanelShowsTheSkinOfItsSideAsTheTurnTellsIt)
{
    struct Case {
        const char* name;
        int turn;
        bool localTurn;
        int localSkin;
        int otherSkin;
    };
    // Even turns are A's and odd turns are B's. On turn 5 B is to move; as that is not the local
    // player, the local player is A and gets skin 6, with 30 in the other panel.
    const Case cases[] = {
        {"A to move, and it is mine: I am A", 0, true, 6, 30},
        {"A to move, not mine: I am B", 2, false, 30, 6},
        {"B to move, and it is mine: I am B", 3, true, 30, 6},
        {"joined on an odd turn that is the opponent's: I am A", 5, false, 6, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene s(0);
        s.Get<model::GameCubes>().Set(6, 30);
        auto& turn = s.Get<model::GameTurn>();
        turn.CurrentTurn = c.turn;
        turn.IsLocalPlayerTurn = c.localTurn;
        s.Bus().Fire(core::GameStart{});
        EXPECT_EQ(s.Find("PanelCubes/LocalCube/Cube").GetComponent<CubeType>()->LastType(), c.localSkin);
        EXPECT_EQ(s.Find("PanelCubes/OtherCube/Cube").GetComponent<CubeType>()->LastType(), c.otherSkin);
    }
}

TEST(CubeCam, APanelsCubeIsDrawnOnlyByItsOwnCamera)
{
    FieldScene s(0);
    s.Bus().Fire(core::GameStart{});
    s.Frame();
    const engine::Node& cube = s.Find("PanelCubes/LocalCube/Cube");
    // Skin3 lies two levels below the cube, so giving the layer to the cube's own node alone would
    // fail here.
    EXPECT_EQ(cube.FindChild("Body")->FindChild("Skin3")->Layer(), cube.Layer()) << "every part is on the cube's layer";
    // Had no layer been set at all, the cube and its parts would still agree with each other on 0,
    // so that case is ruled out separately.
    EXPECT_NE(cube.Layer(), 0u);
}

} // namespace
} // namespace quadlo::view
