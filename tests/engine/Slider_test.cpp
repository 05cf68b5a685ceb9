/*
 * Presses, drags and sets a slider, then checks its value, the reports to its listener and the
 * anchors of its fill and handle. A screen x becomes a share of the width, (x - 50) / 200, held
 * between 0 and 1, and that share is mapped to the range. The same share places the fill and the
 * handle through their anchors.
 */
#include "engine/ui/Slider.h"

#include "tests/engine/UiFixture.h"

namespace quadlo::engine::ui {
namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest()
    {
        fill.GetComponent<Element>()->Stretch();
        handle.GetComponent<Element>()->Place({0, 0.5f}, {0, 0}, {20, 20});
        slider.SetFill(&fill);
        slider.SetHandle(&handle);
        slider.OnValueChanged().AddListener([this](float v) { values.push_back(v); });
    }
    // 400 units wide at (100, 500): screen x 50..250, y 250..275.
    Node& node = Box(canvasNode, "Volume", {100, 500}, {400, 50});
    Node& fill = Box(node, "Fill", {0, 0}, {0, 0});
    Node& handle = Box(node, "Handle", {0, 0}, {0, 0});
    Slider& slider = node.AddComponent<Slider>();
    std::vector<float> values;
};

TEST_F(SliderTest, APressSetsTheValueUnderThePointerAndADragFollowsItAtOnce)
{
    slider.SetRange(0, 10);
    Down(100, 260); // a quarter along
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    Move(103, 260); // below the drag threshold: the slider follows all the same
    // (103 - 50) / 200 is 0.265, taken of a range of 10.
    EXPECT_FLOAT_EQ(slider.Value(), 2.65f);
    Move(400, 260); // beyond the end
    Up(400, 260);
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    // The press and the two moves report; the release at an unchanged value adds nothing.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[1], 2.65f);
    EXPECT_FLOAT_EQ(values[2], 10.0f);
}

TEST_F(SliderTest, TheFillAndTheHandleShowTheValue)
{
    slider.SetValue(0.75f);
    EXPECT_EQ(fill.GetComponent<Element>()->AnchorMax(), glm::vec2(0.75f, 1.0f));
    EXPECT_EQ(fill.GetComponent<Element>()->CanvasRect(), (Rect{{100, 500}, {400, 550}}));
    EXPECT_EQ(handle.GetComponent<Element>()->AnchorMin().x, 0.75f);
    slider.SetDirection(SliderDirection::RightToLeft);
    // The fill now grows from the right, so it starts at 1 - 0.75.
    EXPECT_EQ(fill.GetComponent<Element>()->AnchorMin(), glm::vec2(0.25f, 0.0f));
}

TEST_F(SliderTest, ValuesAreClampedRoundedForWholeNumbersAndReportedOnChangeOnly)
{
    struct Case {
        bool whole;
        float set;
        float value;
    };
    const Case cases[] = {{false, -3.0f, 0.0f}, {false, 12.0f, 5.0f}, {true, 2.4f, 2.0f}, {true, 2.6f, 3.0f}};
    slider.SetRange(0, 5);
    for (const Case& c : cases) {
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.value) << c.set;
    }
    values.clear();
    // The last case left the value at 3, so this is no change and reports nothing.
    slider.SetValue(3.0f);
    slider.SetValueWithoutNotify(1.0f);
    EXPECT_TRUE(values.empty());
    slider.SetInteractable(false);
    // On an interactable slider this would give 0.95 of 5, that is 4.75, rounded to 5.
    Tap(240, 260);
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
}

} // namespace
} // namespace quadlo::engine::ui
