#include "engine/ui/Canvas.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

namespace quadlo::engine::ui {
namespace {

// A screen of boxes laid out for the 1080 x 1920 reference and shown on a window half that size.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest()
    {
        canvas.SetScreen({540.0f, 960.0f});
        // 400 x 120 bar, centred 100 units above the bottom edge.
        Box(canvasNode, "Bar", {0.5f, 0.0f}, {0.0f, 100.0f}, {400.0f, 120.0f});
        // Panel inset 100 left/right and 200 bottom/top, and a corner box in its top right.
        Node& panel = canvasNode.AddChild("Panel");
        panel.AddComponent<Element>().Stretch(100, 200, 100, 200);
        panel.AddComponent<Image>();
        Box(panel, "Corner", {1.0f, 1.0f}, {-50.0f, -50.0f}, {100.0f, 100.0f});
        // A badge drawn twice its size about its centre.
        Node& badge = Box(panel, "Badge", {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
        badge.SetLocalScale({2.0f, 2.0f, 1.0f});
        // A label over the bar: not a hit target, the bar below it takes the touch.
        Node& caption = canvasNode.AddChild("Caption");
        caption.AddComponent<Element>().Place({0.5f, 0.0f}, {0.0f, 100.0f}, {300.0f, 60.0f});
        caption.AddComponent<Label>("Play");
    }

    Node& Box(Node& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size)
    {
        Node& node = parent.AddChild(name);
        node.AddComponent<Element>().Place(anchor, position, size);
        node.AddComponent<Image>();
        return node;
    }

    std::string HitAt(float x, float y) const
    {
        Node* hit = canvas.Raycast({x, y});
        return hit ? hit->Name() : "none";
    }

    Scene scene{"Screen"};
    Node& canvasNode = scene.Root().AddChild("Canvas");
    Canvas& canvas = canvasNode.AddComponent<Canvas>();
};

TEST_F(CanvasTest, LaysOutByAnchorsAndOffsetsAtTheWindowScale)
{
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas.Size(), glm::vec2(1080.0f, 1920.0f));
    const Element& bar = *scene.Find("Canvas/Bar")->GetComponent<Element>();
    EXPECT_EQ(bar.CanvasRect(), (Rect{{340.0f, 40.0f}, {740.0f, 160.0f}}));
    EXPECT_EQ(bar.ScreenRect(), (Rect{{170.0f, 20.0f}, {370.0f, 80.0f}}));
    const Element& corner = *scene.Find("Canvas/Panel/Corner")->GetComponent<Element>();
    EXPECT_EQ(corner.CanvasRect(), (Rect{{880.0f, 1620.0f}, {980.0f, 1720.0f}}));
    const Element& badge = *scene.Find("Canvas/Panel/Badge")->GetComponent<Element>();
    EXPECT_EQ(badge.CanvasRect(), (Rect{{440.0f, 860.0f}, {640.0f, 1060.0f}}));
}

TEST_F(CanvasTest, HitsTheTopmostShownTargetUnderTheScreenPoint)
{
    struct Case {
        float x, y;
        const char* expected;
    };
    const Case cases[] = {
        {270, 50, "Bar"}, // under the label, which takes no touches
        {171, 21, "Bar"}, // just inside the bar's min corner
        {370, 50, "none"}, // the bar's max edge is outside it
        {169, 50, "none"},    {480, 850, "Corner"}, // top right of the panel
        {489, 859, "Corner"}, // just inside the corner's max edge
        {495, 500, "none"}, // right of the panel
        {270, 480, "Badge"}, // the badge's centre
        {225, 435, "Badge"}, // inside the doubled badge but outside its unscaled rect
        {215, 480, "Panel"}, // beyond the doubled badge
        {10, 10, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitAt(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
}

TEST_F(CanvasTest, HiddenElementsAndTheirChildrenTakeNoTouches)
{
    scene.Find("Canvas/Panel/Corner")->SetActive(false);
    EXPECT_EQ(HitAt(480, 850), "Panel");
    scene.Find("Canvas/Panel")->SetActive(false);
    EXPECT_EQ(HitAt(270, 480), "none");
    EXPECT_EQ(HitAt(270, 50), "Bar");
}

TEST_F(CanvasTest, ATallerScreenStretchesFilledElementsAndKeepsAnchoredOnes)
{
    canvas.SetScreen({1080.0f, 2400.0f});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.Size(), glm::vec2(1080.0f, 2400.0f));
    EXPECT_EQ(scene.Find("Canvas/Bar")->GetComponent<Element>()->ScreenRect(),
              (Rect{{340.0f, 40.0f}, {740.0f, 160.0f}}));
    EXPECT_EQ(scene.Find("Canvas/Panel")->GetComponent<Element>()->ScreenRect(),
              (Rect{{100.0f, 200.0f}, {980.0f, 2200.0f}}));
    EXPECT_EQ(HitAt(930, 2150), "Corner");
}

TEST_F(CanvasTest, MatchingTheHeightScalesByTheHeightRatio)
{
    canvas.SetMatch(1.0f);
    canvas.SetScreen({720.0f, 960.0f});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas.Size(), glm::vec2(1440.0f, 1920.0f));
}

TEST_F(CanvasTest, AScreenWiderThanTheReferenceFitsItsHeightSoTheLayoutStaysOnScreen)
{
    struct Case {
        glm::vec2 screen;
        float match;
    };
    const Case cases[] = {{{960.0f, 540.0f}, 0.0f}, {{1280.0f, 1024.0f}, 0.0f}, {{960.0f, 540.0f}, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        canvas.SetMatch(c.match);
        canvas.SetScreen(c.screen);
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(), c.screen.y / 1920.0f);
        EXPECT_FLOAT_EQ(canvas.Size().y, 1920.0f);
        const Rect panel = scene.Find("Canvas/Panel")->GetComponent<Element>()->ScreenRect();
        EXPECT_GE(panel.min.y, 0.0f);
        EXPECT_LE(panel.max.y, c.screen.y);
        EXPECT_GE(panel.min.x, 0.0f);
        EXPECT_LE(panel.max.x, c.screen.x);
    }
}

TEST_F(CanvasTest, ClippingElementsCutTheirChildren)
{
    Node& viewport = canvasNode.AddChild("Viewport");
    auto& element =
        viewport.AddComponent<Element>().Place({0.0f, 0.0f}, {0.0f, 400.0f}, {200.0f, 200.0f}, {0.0f, 0.0f});
    element.SetClipsChildren(true);
    // A child sticking out to the right of the 200-unit viewport.
    Box(viewport, "Item", {0.0f, 0.0f}, {250.0f, 100.0f}, {300.0f, 100.0f});
    EXPECT_EQ(HitAt(90, 250), "Item"); // canvas (180, 500): inside both
    EXPECT_EQ(HitAt(150, 250), "Panel"); // canvas (300, 500): the item is cut off there
    const auto items = canvas.DrawList();
    const auto item = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.node->Name() == "Item"; });
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->screenClip, (Rect{{0.0f, 200.0f}, {100.0f, 300.0f}}));
}

TEST_F(CanvasTest, DrawsParentsBeforeChildrenAndSiblingsInOrder)
{
    std::vector<std::string> order;
    for (const Canvas::Item& item : canvas.DrawList())
        order.push_back(item.node->Name() + "@" + std::to_string(item.depth));
    EXPECT_EQ(order, (std::vector<std::string>{"Bar@0", "Panel@0", "Corner@1", "Badge@1", "Caption@0"}));
}

TEST_F(CanvasTest, ConvertsScreenPointsIntoAnElementsRectSpace)
{
    const Element& badge = *scene.Find("Canvas/Panel/Badge")->GetComponent<Element>();
    const Rect local = badge.LocalRect();
    EXPECT_EQ(local, (Rect{{490.0f, 910.0f}, {590.0f, 1010.0f}}));
    // The screen corner of the doubled badge maps back to the corner of its own rect.
    EXPECT_EQ(badge.ScreenToLocal({220.0f, 430.0f}), local.min);
    EXPECT_EQ(badge.LocalToScreen(local.max), glm::vec2(320.0f, 530.0f));
    EXPECT_EQ(badge.ScreenDeltaToLocal({10.0f, -4.0f}), glm::vec2(10.0f, -4.0f));
}

TEST_F(CanvasTest, TurnedItemsCarryTheirTurnAndPivotToTheirChildrenButHitAsLaidOut)
{
    // The corner turns a quarter about its pivot (its centre); a box inside it turns with it.
    Node& corner = *scene.Find("Canvas/Panel/Corner");
    corner.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    Box(corner, "Dot", {0.0f, 0.0f}, {10.0f, 10.0f}, {20.0f, 20.0f});
    auto item = [&](const std::string& name) {
        for (const Canvas::Item& i : canvas.DrawList())
            if (i.node->Name() == name)
                return i;
        ADD_FAILURE() << name << " not drawn";
        return Canvas::Item{};
    };
    const Canvas::Item turned = item("Corner");
    EXPECT_NEAR(turned.rotation, 90.0f, 1e-3f);
    EXPECT_EQ(turned.pivot, glm::vec2(465.0f, 835.0f)); // the corner's centre in pixels
    const Canvas::Item dot = item("Dot");
    EXPECT_NEAR(dot.rotation, 90.0f, 1e-3f);
    EXPECT_EQ(dot.pivot, turned.pivot);
    EXPECT_FLOAT_EQ(item("Bar").rotation, 0.0f);
    EXPECT_EQ(item("Bar").pivot, item("Bar").screenRect.Center());
    EXPECT_EQ(HitAt(489, 859), "Corner");
}

TEST(Element, AnchoredPositionAndSizeKeepThePivotWhereItWas)
{
    Node node("Box");
    Element& element = node.AddComponent<Element>();
    element.Place({0.0f, 1.0f}, {100.0f, -50.0f}, {200.0f, 40.0f}, {0.0f, 1.0f});
    EXPECT_EQ(element.AnchoredPosition(), glm::vec2(100.0f, -50.0f));
    element.SetSizeDelta({300.0f, 80.0f});
    EXPECT_EQ(element.AnchoredPosition(), glm::vec2(100.0f, -50.0f));
    EXPECT_EQ(element.OffsetMin(), glm::vec2(100.0f, -130.0f));
    element.SetAnchoredPosition({0.0f, 0.0f});
    EXPECT_EQ(element.OffsetMax(), glm::vec2(300.0f, 0.0f));
}

TEST(Label, PlainTextDropsKnownMarkupAndKeepsTheRest)
{
    struct Case {
        const char* markup;
        const char* plain;
    };
    const Case cases[] = {
        {"<b>4</b> left", "4 left"},
        {"<color=#ff0000>red</color> <size=40>big</size>", "red big"},
        {"one<br>two", "one\ntwo"},
        {"I <3 cubes > spheres", "I <3 cubes > spheres"},
        {"<unknown>tag</unknown>", "<unknown>tag</unknown>"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Label::StripMarkup(c.markup), c.plain) << c.markup;
    Label label("<i>x</i>");
    label.SetRichText(false);
    EXPECT_EQ(label.PlainText(), "<i>x</i>");
}

} // namespace
} // namespace quadlo::engine::ui
