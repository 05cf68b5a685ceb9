/*
 * Builds small node trees on the stack and checks the rules Node keeps for lookup, moving,
 * transforms, active state, components, cloning and destruction. The small component types carry a
 * number, a text or a log pointer, so a test can tell whether data was copied or a callback ran.
 * Tests keep the references that AddChild and AddComponent return and compare addresses later, so
 * they rely on a node staying in place while siblings are added or it changes parent.
 */
#include "engine/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quadlo::engine {
namespace {

struct Counter : ClonableComponent<Counter> {
    int value = 0;
    std::vector<std::string>* destroyed = nullptr;
    // Reads the name through GetNode(), so the callback has to come while the component is still
    // attached and its node still has its name. With `destroyed` left null nothing is recorded.
    void OnDestroy() override
    {
        if (destroyed)
            destroyed->push_back(GetNode().Name());
    }
};
struct Label : ClonableComponent<Label> {
    std::string text;
};
struct Base : Component {
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Base>(*this); }
};
// Adds nothing to Base, so a search for Base that returns a Derived must match by inheritance and
// not by exact type.
struct Derived : Base {};

bool Near(const glm::vec3& a, const glm::vec3& b)
{
    // An absolute tolerance suits the small coordinates used here: floats near 10 lie about 1e-6
    // apart, which leaves room for a few roundings from the rotation.
    return glm::length(a - b) < 1e-5f;
}

TEST(Node, ChildrenAreFoundByNameAndPath)
{
    Node root("root");
    Node& field = root.AddChild("Field");
    Node& column = field.AddChild("Column3");
    Node& cube = column.AddChild("Cube");
    root.AddChild("Hud");

    EXPECT_EQ(cube.Parent(), &column);
    EXPECT_EQ(root.FindChild("Field"), &field);
    EXPECT_EQ(root.FindChild("Column3"), nullptr); // not a direct child
    EXPECT_EQ(root.Find("Field/Column3/Cube"), &cube);
    EXPECT_EQ(field.Find("Column3"), &column);
    // A path fails at its first unknown segment, even though a Cube exists elsewhere below Field.
    EXPECT_EQ(root.Find("Field/Missing/Cube"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.FindInSubtree("Cube"), &cube);
    // The subtree search includes the node it starts from, unlike FindChild, which looks at direct
    // children only.
    EXPECT_EQ(root.FindInSubtree("root"), &root);
}

TEST(Node, SetParentMovesTheSubtreeAndRefusesCycles)
{
    Node root("root");
    Node& a = root.AddChild("a");
    Node& b = root.AddChild("b");
    Node& leaf = a.AddChild("leaf");
    leaf.SetLocalPosition({1, 2, 3});

    leaf.SetParent(b);
    EXPECT_EQ(leaf.Parent(), &b);
    EXPECT_TRUE(a.Children().empty());
    ASSERT_EQ(b.Children().size(), 1u);
    EXPECT_EQ(b.Children()[0].get(), &leaf);
    EXPECT_TRUE(Near(leaf.LocalPosition(), {1, 2, 3}));

    // leaf is a child of b by now, so this move would close a loop.
    EXPECT_THROW(b.SetParent(leaf), std::invalid_argument);
    EXPECT_THROW(b.SetParent(b), std::invalid_argument);
    // root belongs to the test and has no parent that could hand it over. std::invalid_argument
    // derives from std::logic_error, so this check accepts either.
    EXPECT_THROW(root.SetParent(a), std::logic_error);
    EXPECT_EQ(b.Parent(), &root);
}

TEST(Node, WorldTransformComposesTheParents)
{
    Node root("root");
    Node& turned = root.AddChild("turned");
    turned.SetLocalPosition({10, 0, 0});
    turned.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    turned.SetLocalScale({2, 2, 2});
    Node& child = turned.AddChild("child");
    child.SetLocalPosition({1, 0, 0});

    // Scaled to 2, then turned about +y so +x points to -z, then moved by 10 on x.
    EXPECT_TRUE(Near(child.WorldPosition(), {10, 0, -2}));
    // The scale of 2 must not leak into the rotation: the turned vector keeps length 1.
    const glm::vec3 forward = child.WorldRotation() * glm::vec3(1, 0, 0);
    EXPECT_TRUE(Near(forward, {0, 0, -1}));
    // With w = 1 the translation applies: (0, 1, 0) moves to (1, 1, 0) in the parent, scales to
    // (2, 2, 0), turns to (0, 2, -2) and ends at (10, 2, -2).
    const glm::vec4 viaMatrix = child.WorldMatrix() * glm::vec4(0, 1, 0, 1);
    EXPECT_TRUE(Near(glm::vec3(viaMatrix), {10, 2, -2}));
}

TEST(Node, ActiveInHierarchyNeedsEveryAncestorActive)
{
    Node root("root");
    Node& mid = root.AddChild("mid");
    Node& leaf = mid.AddChild("leaf");
    struct Case {
        bool root, mid, leaf, expected;
    };
    const Case cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const Case& c : cases) {
        root.SetActive(c.root);
        mid.SetActive(c.mid);
        leaf.SetActive(c.leaf);
        EXPECT_EQ(leaf.ActiveInHierarchy(), c.expected) << c.root << c.mid << c.leaf;
        // A node's own flag is unaffected by its ancestors: in the second case root is off and
        // leaf still reports true.
        EXPECT_EQ(leaf.ActiveSelf(), c.leaf);
    }
}

TEST(Node, ComponentsAreFoundByType)
{
    Node root("root");
    Node& child = root.AddChild("child");
    Counter& counter = root.AddComponent<Counter>();
    Derived& derived = child.AddComponent<Derived>();

    EXPECT_EQ(root.GetComponent<Counter>(), &counter);
    EXPECT_EQ(root.GetComponent<Label>(), nullptr);
    EXPECT_EQ(child.GetComponent<Base>(), &derived); // found through its base
    // root itself holds only a Counter, so this hit comes from the level below.
    EXPECT_EQ(root.GetComponentInChildren<Base>(), &derived);
    EXPECT_EQ(&counter.GetNode(), &root);
    EXPECT_THROW(root.AddComponent(nullptr), std::invalid_argument);
}

TEST(Node, CloneCopiesTheSubtreeWithItsComponents)
{
    Node templ("Cube");
    templ.SetActive(false);
    templ.SetLayer(3);
    templ.SetLocalPosition({1, 2, 3});
    templ.AddComponent<Counter>().value = 7;
    Node& glow = templ.AddChild("Glow");
    glow.AddComponent<Label>().text = "shine";

    Node parent("parent");
    Node& copy = parent.AddClone(templ);
    EXPECT_EQ(copy.Parent(), &parent);
    EXPECT_EQ(copy.Name(), "Cube");
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.Layer(), 3u);
    EXPECT_TRUE(Near(copy.LocalPosition(), {1, 2, 3}));
    // ASSERT ends the test here on a null pointer, since the next line dereferences it.
    ASSERT_NE(copy.GetComponent<Counter>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Counter>()->value, 7);
    // The copied component must be attached to the copy, not still point to the template's node.
    EXPECT_EQ(&copy.GetComponent<Counter>()->GetNode(), &copy);
    ASSERT_NE(copy.Find("Glow"), nullptr);
    EXPECT_EQ(copy.Find("Glow")->GetComponent<Label>()->text, "shine");

    // The copy is independent of its template.
    copy.GetComponent<Counter>()->value = 1;
    copy.Find("Glow")->SetName("Other");
    EXPECT_EQ(templ.GetComponent<Counter>()->value, 7);
    EXPECT_NE(templ.Find("Glow"), nullptr);
}

TEST(Node, CloneFailsClearlyForAComponentWithoutCopy)
{
    struct NoCopy : Component {
        // Returning null means "cannot be copied". Node::Clone turns that into an exception
        // instead of handing back a tree that lacks a component.
        std::unique_ptr<Component> Clone() const override { return nullptr; }
    };
    Node node("node");
    node.AddComponent<NoCopy>();
    EXPECT_THROW(node.Clone(), std::logic_error);
}

TEST(Node, DestroyInADetachedTreeRemovesAtOnceAndCallsOnDestroy)
{
    // Declared before root, so the log outlives the components that point to it.
    std::vector<std::string> destroyed;
    Node root("root");
    Node& a = root.AddChild("a");
    a.AddComponent<Counter>().destroyed = &destroyed;
    a.AddChild("a1").AddComponent<Counter>().destroyed = &destroyed;
    root.AddChild("b");

    // The reference `a` must not be used after this call, which is why the checks below go through
    // the log and the root's children.
    a.Destroy();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "a1"})); // parent first, then children
    ASSERT_EQ(root.Children().size(), 1u);
    EXPECT_EQ(root.Children()[0]->Name(), "b");
    EXPECT_THROW(root.Destroy(), std::logic_error);
}

} // namespace
} // namespace quadlo::engine
