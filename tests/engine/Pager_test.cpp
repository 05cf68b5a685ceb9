/*
 * Drives a three-page pager with scripted pointer input and frame steps, then reads the result
 * from the pages' canvas rectangles, the current page and the list of reported changes. One screen
 * pixel is two canvas units, so a page of 800 units is 400 pixels wide. A release picks the target
 * page at once while the pages glide there over later frames, so tests call Settle before checking
 * where a released page comes to rest.
 */
#include "engine/ui/Pager.h"

#include "engine/ui/Button.h"
#include "tests/engine/UiFixture.h"

#include <vector>

namespace quadlo::engine::ui {
namespace {

// An 800 x 600 pager at canvas (140, 600) (screen x 70..470, y 300..600) with three pages.
class PagerTest : public UiFixture {
protected:
    PagerTest()
    {
        for (const char* name : {"Phrases", "Emojis", "Extras"})
            Box(pages, name, {0, 0}, {10, 10});
        pager.SetContent(&pages);
        // `changes` is already constructed here although it is declared last, because member
        // initialisers run before this body.
        pager.OnPageChanged().AddListener([this](int page) { changes.push_back(page); });
        Frame();
    }
    float PageLeft(const char* name) const
    {
        // The result is in canvas units and nothing is checked for null, so the name must be one
        // of the three pages.
        return pages.FindChild(name)->GetComponent<Element>()->CanvasRect().min.x;
    }
    // Drags by `dx` screen pixels in `steps` moves, one frame of `step` seconds apart,
    // holding still for `hold` seconds before the release.
    void Drag(float dx, int steps, double step, double hold = 0)
    {
        // The middle of the pager on screen.
        Down(270, 450);
        for (int i = 1; i <= steps; ++i) {
            // Time passes before each move, so the steps have a speed that separates a slow drag
            // from a flick.
            Frame(step);
            Move(270 + dx * i / steps, 450);
        }
        if (hold > 0)
            Frame(hold);
        Up(270 + dx, 450);
    }
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            Frame();
    }

    // These members are built in this order, each from the ones above, so they cannot be
    // rearranged freely.
    Node& view = Box(canvasNode, "Chat", {140, 600}, {800, 600});
    Node& pages = view.AddChild("Pages");
    Element& pagesElement = pages.AddComponent<Element>();
    Pager& pager = view.AddComponent<Pager>();
    std::vector<int> changes;
};

TEST_F(PagerTest, LaysThePagesSideBySideAndShowsTheFirst)
{
    EXPECT_EQ(pager.PageCount(), 3);
    EXPECT_FLOAT_EQ(PageLeft("Phrases"), 140.0f);
    EXPECT_FLOAT_EQ(PageLeft("Emojis"), 940.0f);
    EXPECT_FLOAT_EQ(pager.Position(), 0.0f);
    EXPECT_TRUE(view.GetComponent<Element>()->ClipsChildren());
}

TEST_F(PagerTest, ASlowDragPastHalfAPageSnapsToTheNextPage)
{
    Drag(-250, 10, 0.1, 0.2); // 500 units left, slowly, then held
    EXPECT_TRUE(pager.IsSnapping());
    EXPECT_EQ(pager.CurrentPage(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
    Settle();
    EXPECT_FALSE(pager.IsSnapping());
    EXPECT_FLOAT_EQ(PageLeft("Emojis"), 140.0f);
    EXPECT_FLOAT_EQ(pager.Position(), 1.0f);
}

TEST_F(PagerTest, ASlowShortDragSnapsBack)
{
    // 300 of 800 units is 0.375 of a page, short of the half that the 500 units (0.625) above went
    // past.
    Drag(-150, 10, 0.1, 0.2);
    EXPECT_TRUE(pager.IsSnapping());
    EXPECT_EQ(pager.CurrentPage(), 0);
    Settle();
    EXPECT_FLOAT_EQ(PageLeft("Phrases"), 140.0f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PagerTest, AQuickFlickGoesOnePageInItsDirection)
{
    // Only 0.15 of a page, so it is the speed of 2400 units a second that turns it.
    Drag(-60, 2, 0.025); // 120 units in 0.05 s
    EXPECT_EQ(pager.CurrentPage(), 1);
    Settle();
    Drag(60, 2, 0.025);
    Settle();
    EXPECT_EQ(pager.CurrentPage(), 0);
    Drag(60, 2, 0.025); // no page before the first
    EXPECT_EQ(pager.CurrentPage(), 0);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(PagerTest, PullingPastTheFirstPageMovesThePagesHalfAsFar)
{
    Down(270, 450);
    Move(370, 450); // 200 units right
    // Half of the 200 units pulled: 140 + 100 = 240.
    EXPECT_FLOAT_EQ(PageLeft("Phrases"), 240.0f);
    Up(370, 450);
    Settle();
    EXPECT_FLOAT_EQ(PageLeft("Phrases"), 140.0f);
}

TEST_F(PagerTest, GoesToAPageByCodeClampedToThePages)
{
    pager.GoToPage(2, false);
    EXPECT_FLOAT_EQ(PageLeft("Extras"), 140.0f);
    // Clamped to page 2, which is already current, so no change is reported. The -1 below becomes
    // 0, which is one.
    pager.GoToPage(7);
    pager.GoToPage(-1);
    Settle();
    EXPECT_FLOAT_EQ(PageLeft("Phrases"), 140.0f);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(PagerTest, AButtonOnAPageClicksOnATapButNotAfterADrag)
{
    int clicks = 0;
    Node& send = Box(*pages.FindChild("Phrases"), "Hello", {100, 100}, {200, 100});
    send.AddComponent<Button>().OnClick().AddListener([&] { ++clicks; });
    Frame();
    // The button starts 100 units into the page, at canvas x 240, and is 200 wide: screen x 120 to
    // 220, so 150 falls on it.
    Tap(150, 375);
    Drag(-20, 2, 0.1, 0.2);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace quadlo::engine::ui
