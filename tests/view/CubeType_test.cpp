/*
 * A cube carries one child model per skin, and its CubeType keeps the one for the chosen skin
 * active. SetType skips the switching when the same skin is asked for again, while
 * ActivateRightCube switches in any case. LastType keeps the number that was asked for, even when
 * no such model exists and the first one is shown instead.
 */
#include "view/CubeType.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::view {
namespace {

// A cube with one model per skin below "Body".
std::unique_ptr<engine::Node> Cube(int skins)
{
    auto cube = std::make_unique<engine::Node>("Cube");
    engine::Node& body = cube->AddChild("Body");
    std::vector<std::string> types;
    for (int skin = 0; skin < skins; ++skin) {
        body.AddChild("Skin" + std::to_string(skin));
        types.push_back("Body/Skin" + std::to_string(skin));
    }
    cube->AddComponent<CubeType>(std::move(types));
    return cube;
}

std::vector<int> Active(const CubeType& type)
{
    // All models are looked at instead of stopping at the first active one, so a model left on by
    // mistake appears in the result.
    std::vector<int> active;
    for (int skin = 0; skin < static_cast<int>(type.types.size()); ++skin)
        if (type.TypeNode(skin)->ActiveSelf())
            active.push_back(skin);
    return active;
}

TEST(CubeType, ExactlyTheModelOfTheShownSkinIsActive)
{
    auto cube = Cube(36);
    auto& type = *cube->GetComponent<CubeType>();
    EXPECT_EQ(type.LastType(), -1);
    struct Case {
        int skin;
        std::vector<int> active;
        int last;
    };
    // A skin the catalogue has no model of shows the first model, never an invisible cube.
    const Case cases[] = {{7, {7}, 7}, {35, {35}, 35}, {0, {0}, 0}, {36, {0}, 36}, {-1, {0}, -1}, {12, {12}, 12}};
    // One cube goes through all the cases, so each step also shows that the model before it was
    // switched off. The models are numbered 0 to 35, which makes 36 the first number without one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        type.SetType(c.skin);
        EXPECT_EQ(Active(type), c.active);
        EXPECT_EQ(type.LastType(), c.last);
    }
}

TEST(CubeType, TheSameSkinAgainLeavesTheModelsAsTheyAre)
{
    auto cube = Cube(4);
    auto& type = *cube->GetComponent<CubeType>();
    type.SetType(2);
    // Model 3 survives the next SetType(2), because 2 is already the last type; the direct call to
    // ActivateRightCube(2) then turns it off.
    type.TypeNode(3)->SetActive(true); // as an authored clip might
    type.SetType(2);
    EXPECT_EQ(Active(type), (std::vector<int>{2, 3}));
    type.ActivateRightCube(2);
    EXPECT_EQ(Active(type), (std::vector<int>{2}));
}

TEST(CubeType, ACopiedCubeShowsItsOwnModels)
{
    auto original = Cube(4);
    original->GetComponent<CubeType>()->SetType(1);
    engine::Node holder("Holder");
    engine::Node& copy = holder.AddClone(*original);
    // A clone has to find the models below its own node. If it still held the original's, this
    // call would switch the original to 3 and leave the copy on 1.
    copy.GetComponent<CubeType>()->ActivateRightCube(3);
    EXPECT_EQ(Active(*copy.GetComponent<CubeType>()), (std::vector<int>{3}));
    EXPECT_EQ(Active(*original->GetComponent<CubeType>()), (std::vector<int>{1}));
    // This switches the cube's whole node, not one of its models.
    copy.GetComponent<CubeType>()->SetActive(false);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_TRUE(original->ActiveSelf());
}

} // namespace
} // namespace quadlo::view
