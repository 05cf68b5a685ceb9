/*
 * The counting label is checked from three sides: formatting and interpolation on plain numbers,
 * direct calls that write the label at once, and the frame-by-frame path where a changed Position
 * becomes text. Counter holds a one-node scene and plays the part of the frame loop for the last
 * of these.
 */
#include "ui/UITextIntScaler.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animatable.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadlo::ui {
namespace {

struct Counter {
    Counter()
    {
        auto& node = scene.Root().AddChild("Pot");
        label = &node.AddComponent<engine::ui::Label>();
        scaler = &node.AddComponent<UITextIntScaler>();
        scaler->Text = label;
    }
    // Components update before animations are applied, so a Position that a clip writes in this
    // call reaches the label only in the next one.
    void Frame(double seconds = 1.0 / 60)
    {
        time.Advance(seconds);
        time.BeginFrame();
        scene.Update(time);
        engine::anim::AnimateTree(scene.Root(), time);
    }
    std::string Shown() const { return label->Text(); }

    engine::Time time = engine::Time::Driven();
    engine::Scene scene{"Counter"};
    engine::ui::Label* label = nullptr;
    UITextIntScaler* scaler = nullptr;
};

TEST(UITextIntScaler, FormatsWithThousandsGroupedAndAtLeastTwoDigits)
{
    struct Case {
        int value;
        const char* text;
    };
    // The padding to two digits counts digits only and the sign goes in front, so -5 gives "-05".
    const Case cases[] = {{0, "00"},       {5, "05"},         {42, "42"},          {999, "999"},
                          {1050, "1,050"}, {32500, "32,500"}, {160000, "160,000"}, {2000000, "2,000,000"},
                          {-5, "-05"},     {-1234, "-1,234"}};
    for (const auto& c : cases)
        EXPECT_EQ(UITextIntScaler::Format(c.value), c.text) << c.value;
}

TEST(UITextIntScaler, ShowsTheNumberAtItsPositionBetweenTheTwoValues)
{
    struct Case {
        float position;
        const char* text;
    };
    // Positions outside 0 to 1 are held at the nearer end. Inside, 0.7 gives 100 + 1900 * 0.7 =
    // 1430.
    const Case cases[] = {{0.0f, "100"},   {0.5f, "1,050"}, {1.0f, "2,000"},
                          {1.5f, "2,000"}, {-1.0f, "100"},  {0.7f, "1,430"}};
    Counter counter;
    counter.scaler->FromValue = 100;
    counter.scaler->ToValue = 2000;
    for (const auto& c : cases) {
        counter.scaler->SetValue(c.position);
        EXPECT_EQ(counter.Shown(), c.text) << c.position;
    }
    // 0.7f lies slightly below 0.7. In single precision 300 * 0.7f rounds to exactly 210, while in
    // double precision it stays just under and would cut to 209.
    EXPECT_EQ(UITextIntScaler::ValueAt(0, 300, 0.7f), 210) << "single precision, as shown on every device";
    EXPECT_EQ(UITextIntScaler::ValueAt(300, 0, 0.5f), 150) << "counts down as well";
}

TEST(UITextIntScaler, TheFirstFrameShowsTheStartValueAndNewEndsShowAtOnce)
{
    Counter counter;
    counter.scaler->FromValue = 150;
    counter.Frame();
    EXPECT_EQ(counter.Shown(), "150") << "position 0 is shown although it never changed";
    // At position 0 the upper end has no weight, so the text stays at 150.
    counter.scaler->SetToValue(300);
    EXPECT_EQ(counter.Shown(), "150");
    // Writing the field directly does not touch the label; the next update picks it up.
    counter.scaler->Position = 1;
    counter.Frame();
    EXPECT_EQ(counter.Shown(), "300");
    counter.scaler->SetFromValue(50);
    EXPECT_EQ(counter.Shown(), "300") << "the position stays at the end";
}

TEST(UITextIntScaler, AClipOnItsPositionCountsTheLabelUp)
{
    Counter counter;
    counter.scaler->FromValue = 0;
    counter.scaler->ToValue = 300;
    auto clip = std::make_shared<engine::anim::Clip>("count");
    // Position runs from 0 to 1 within one second. The short frame after Play samples the clip at
    // its start, so the half-second step lands on 0.5 and the label on 150; counting that short
    // frame too would give 155.
    clip->Value("", "Position", {{0, {0, 0, 0}}, {1, {1, 0, 0}}});
    auto& anim = counter.scaler->GetNode().AddComponent<engine::anim::Animation>();
    anim.AddClip(clip);
    counter.Frame();
    anim.Play("count");
    counter.Frame();
    counter.Frame(0.5);
    counter.Frame(); // the label follows in the frame after the clip moved
    EXPECT_EQ(counter.Shown(), "150");
    counter.Frame(1);
    counter.Frame();
    EXPECT_EQ(counter.Shown(), "300");
}

} // namespace
} // namespace quadlo::ui
