/*
 * Starts the component on the top of a small node tree and checks that its layer reaches children
 * and grandchildren, but not a separate tree.
 */
#include "view/LayerRecursion.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

namespace quadlo::view {
namespace {

TEST(LayerRecursion, EveryPartBelowTakesTheLayerOfTheTop)
{
    engine::Node top("Top");
    top.SetLayer(8);
    engine::Node& a = top.AddChild("A");
    engine::Node& deep = a.AddChild("B").AddChild("C");
    // Layer 3, set before Start, has to be overwritten as well.
    a.SetLayer(3);
    engine::Node other("Other");
    other.SetLayer(1);
    top.AddComponent<LayerRecursion>().Start();
    EXPECT_EQ(a.Layer(), 8u);
    EXPECT_EQ(deep.Layer(), 8u);
    EXPECT_EQ(deep.Parent()->Layer(), 8u);
    EXPECT_EQ(other.Layer(), 1u);
}

} // namespace
} // namespace quadlo::view
