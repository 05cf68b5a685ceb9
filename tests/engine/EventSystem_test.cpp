/*
 * Feeds scripted touches and keys to the UI event system and compares the calls its handlers
 * receive, in order, as lines of text. The fixture lays a field, a scrolling list with a button
 * and a lone button on one canvas, and small components on those nodes write to one shared log.
 * Most tests send a gesture through Down, Move and Up and then empty the log with Take, so each
 * expectation covers one stretch of input. Keyboard and TextInput are tested at the end without a
 * scene.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::engine::ui {
namespace {

using Log = std::vector<std::string>;

// Builds one log line, such as "Field up #0". A click also tells whether e.dragging was set, which
// gives "Field click #0 after drag" or "Field click #0 tap".
std::string Line(const Node& node, const char* what, const PointerEvent& e)
{
    std::string line = node.Name() + " " + what + " #" + std::to_string(e.pointerId);
    // The conversion to std::string makes this compare characters; two const char pointers would
    // compare addresses.
    if (std::string(what) == "click")
        line += e.dragging ? " after drag" : " tap";
    return line;
}

// Takes presses and clicks.
struct Taps : ClonableComponent<Taps>, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    explicit Taps(Log& log) : log(&log) {}
    void OnPointerDown(PointerEvent& e) override { log->push_back(Line(GetNode(), "down", e)); }
    void OnPointerUp(PointerEvent& e) override { log->push_back(Line(GetNode(), "up", e)); }
    void OnPointerClick(PointerEvent& e) override
    {
        log->push_back(Line(GetNode(), "click", e));
        // Keeps a copy so that a test can look at the press and the nodes under the pointer once
        // the dispatch is over.
        lastClick = e;
    }
    Log* log;
    PointerEvent lastClick;
};

// Takes clicks only, like a button.
struct Clicks : ClonableComponent<Clicks>, IPointerClickHandler {
    explicit Clicks(Log& log) : log(&log) {}
    void OnPointerClick(PointerEvent& e) override { log->push_back(Line(GetNode(), "click", e)); }
    Log* log;
};

// Takes a whole drag.
struct Drags : ClonableComponent<Drags>,
               IInitializePotentialDragHandler,
               IBeginDragHandler,
               IDragHandler,
               IEndDragHandler {
    explicit Drags(Log& log, bool immediate = false) : log(&log), immediate(immediate) {}
    void OnInitializePotentialDrag(PointerEvent& e) override
    {
        log->push_back(Line(GetNode(), "potential", e));
        // This call comes with the press, before any movement, so clearing the flag here lets even
        // a 1 px move begin the drag.
        if (immediate)
            e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEvent& e) override { log->push_back(Line(GetNode(), "begin", e)); }
    void OnDrag(PointerEvent& e) override
    {
        // The delta is cut to whole pixels, which keeps the expected lines free of decimals.
        log->push_back(Line(GetNode(), "drag", e) + " " + std::to_string(int(e.delta.x)) + "," +
                       std::to_string(int(e.delta.y)));
    }
    void OnEndDrag(PointerEvent& e) override { log->push_back(Line(GetNode(), "end", e)); }
    Log* log;
    bool immediate;
};

// A 540 x 960 window over the reference layout: the screen is half the canvas.
//   Field: the whole screen, takes taps and drags (a touch area over the 3D view).
//   List:  a scroll area (drags) at screen (0..270, 500..960) holding the button "Item" (clicks)
//          whose picture "Icon" is the topmost hit target.
//   Ok:    a button at screen (300..400, 100..150).
class EventSystemTest : public ::testing::Test {
protected:
    EventSystemTest()
    {
        canvas.SetScreen({540.0f, 960.0f});
        events.SetRoots({&scene.Root()});
        // Siblings added later lie on top, so Field has to come first: List and Ok then cover
        // their parts of it. Sizes are in canvas units, twice the screen's: List from y 1000 with
        // height 920 ends at 1920, which is 500 to 960 on screen.
        Node& field = Box(canvasNode, "Field", {0, 0}, {1080, 1920});
        field.AddComponent<Taps>(log);
        field.AddComponent<Drags>(log);
        Node& list = Box(canvasNode, "List", {0, 1000}, {540, 920});
        list.AddComponent<Drags>(log);
        Node& item = Box(list, "Item", {0, 0}, {540, 200});
        item.AddComponent<Clicks>(log);
        Box(item, "Icon", {0, 0}, {200, 200});
        Node& ok = Box(canvasNode, "Ok", {600, 200}, {200, 100});
        ok.AddComponent<Clicks>(log);
    }

    // A box from `min` of `size` in canvas units, relative to its parent's bottom left.
    Node& Box(Node& parent, const std::string& name, glm::vec2 min, glm::vec2 size)
    {
        Node& node = parent.AddChild(name);
        node.AddComponent<Element>().Place({0, 0}, min, size, {0, 0});
        node.AddComponent<Image>();
        return node;
    }

    void Down(int id, float x, float y) { events.Dispatch(PointerInput{id, PointerAction::Down, {x, y}}); }
    void Move(int id, float x, float y) { events.Dispatch(PointerInput{id, PointerAction::Move, {x, y}}); }
    void Up(int id, float x, float y) { events.Dispatch(PointerInput{id, PointerAction::Up, {x, y}}); }
    // Returns the lines since the last call and leaves the log empty. The member itself stays in
    // place, so the pointers held by the components remain valid.
    Log Take()
    {
        Log out;
        out.swap(log);
        return out;
    }

    // The order of these members matters. The log is built first and destroyed last, so it
    // outlives the components pointing at it; time must exist before events, and scene before the
    // two references into it.
    Log log;
    Time time = Time::Driven();
    EventSystem events{time};
    Scene scene{"Screen"};
    Node& canvasNode = scene.Root().AddChild("Canvas");
    Canvas& canvas = canvasNode.AddComponent<Canvas>();
};

TEST_F(EventSystemTest, ATapIsADownAnUpAndAClickOnTheNodeThatTookThePress)
{
    Down(0, 100, 100);
    Move(0, 104, 103); // below the 10 px threshold: no drag
    Up(0, 104, 103);
    // The move of 4 and 3 px is 5 px in all and leaves no line. The potential-drag call belongs to
    // the press, so it appears even when no drag follows.
    EXPECT_EQ(Take(), (Log{"Field down #0", "Field potential #0", "Field up #0", "Field click #0 tap"}));
}

TEST_F(EventSystemTest, ADragOnANodeThatAlsoClicksEndsWithAClickMarkedAsEndingADrag)
{
    Down(0, 100, 100);
    Move(0, 108, 100);
    Move(0, 130, 90); // 30 px from the press: the drag begins and moves in the same event
    Move(0, 150, 95);
    Up(0, 150, 95);
    // The first drag delta counts from the previous position (108, 100), not from the press: 130 -
    // 108 = 22 and 90 - 100 = -10. The up and the click both come before the end of the drag.
    EXPECT_EQ(Take(),
              (Log{"Field down #0", "Field potential #0", "Field begin #0", "Field drag #0 22,-10",
                   "Field drag #0 20,5", "Field up #0", "Field click #0 after drag", "Field end #0"}));
}

TEST_F(EventSystemTest, AButtonInsideAScrollAreaDoesNotClickOnceTheAreaScrolls)
{
    Down(0, 120, 550); // on the item's icon
    Up(0, 120, 550);
    // The icon has no handlers, so each call goes to the nearest parent that takes it: the click
    // to Item and the potential drag to List.
    EXPECT_EQ(Take(), (Log{"List potential #0", "Item click #0 tap"}));

    Down(0, 120, 550);
    Move(0, 120, 600);
    Up(0, 120, 600);
    // The release is still over Item, but the drag went to List, a different node, and that costs
    // Item its click. Field above keeps its click because the same node takes both.
    EXPECT_EQ(Take(), (Log{"List potential #0", "List begin #0", "List drag #0 0,50", "List end #0"}));
}

TEST_F(EventSystemTest, AReleaseAwayFromThePressedButtonDoesNotClick)
{
    Down(0, 350, 125);
    Up(0, 350, 250); // the release lands on the field, which did not take the press
    Down(0, 350, 125);
    Up(0, 399, 149); // still on the button
    // Only the second press leaves a line. Field lies behind Ok as a sibling, not as its parent,
    // so the first press offers it neither a down nor a potential drag.
    EXPECT_EQ(Take(), (Log{"Ok click #0 tap"}));
}

TEST_F(EventSystemTest, ClicksNameTheElementUnderThePressAndEverythingUnderThePointer)
{
    Node& item = *scene.Find("Canvas/List/Item");
    Taps& taps = item.AddComponent<Taps>(log);
    Down(0, 50, 520);
    Up(0, 50, 520);
    ASSERT_EQ(taps.lastClick.pressedElement, scene.Find("Canvas/List/Item/Icon"));
    // The hit element and the node that took the press differ here: Icon was touched, but Item is
    // the first node upwards with a press handler.
    EXPECT_EQ(taps.lastClick.pressHandler, &item);
    std::vector<std::string> under;
    for (Node* node : taps.lastClick.underPointer)
        under.push_back(node->Name());
    // The list runs from the topmost node to the one furthest back.
    EXPECT_EQ(under, (std::vector<std::string>{"Icon", "Item", "List", "Field"}));
}

TEST_F(EventSystemTest, PointersAreTrackedApartByTheirIds)
{
    Down(1, 100, 100);
    Down(2, 350, 125);
    Move(1, 140, 100);
    Up(2, 350, 125);
    Move(1, 160, 100);
    Up(1, 160, 100);
    // The tap of pointer 2 falls between two moves of pointer 1 and leaves its drag alone: the
    // second delta is still 160 - 140 = 20.
    EXPECT_EQ(Take(),
              (Log{"Field down #1", "Field potential #1", "Field begin #1", "Field drag #1 40,0", "Ok click #2 tap",
                   "Field drag #1 20,0", "Field up #1", "Field click #1 after drag", "Field end #1"}));
    EXPECT_TRUE(events.PointersDown().empty());
}

TEST_F(EventSystemTest, ACancelOrALostFocusEndsPointersWithoutAClick)
{
    Down(0, 100, 100);
    Move(0, 140, 100);
    events.Dispatch(PointerInput{0, PointerAction::Cancel, {140, 100}});
    // A cancel during a drag sends the up and the end that handlers need to tidy up, but no click,
    // although the pointer is still over the field.
    EXPECT_EQ(Take(),
              (Log{"Field down #0", "Field potential #0", "Field begin #0", "Field drag #0 40,0", "Field up #0",
                   "Field end #0"}));

    Down(3, 100, 100);
    events.Process(FocusChanged{false});
    Up(3, 100, 100);
    // The one up comes from the lost focus. The later Up finds no pointer 3 being tracked and adds
    // neither a second up nor a click.
    EXPECT_EQ(Take(), (Log{"Field down #3", "Field potential #3", "Field up #3"}));
}

TEST_F(EventSystemTest, AHandlerMayEndEveryPointerWhileADragRuns)
{
    // Ends all pointers from inside OnDrag, while the system is still delivering that same drag
    // event.
    struct Canceller : ClonableComponent<Canceller>, IDragHandler {
        explicit Canceller(EventSystem& events) : events(&events) {}
        void OnDrag(PointerEvent&) override { events->CancelAll(); }
        EventSystem* events;
    };
    scene.Find("Canvas/Field")->AddComponent<Canceller>(events);
    Down(0, 100, 100);
    Move(0, 140, 100);
    Move(0, 160, 100);
    Up(0, 160, 100);
    // The up and the end come from CancelAll during the first drag. The move and the release after
    // it belong to a pointer that is no longer down, so they add nothing.
    EXPECT_EQ(Take(),
              (Log{"Field down #0", "Field potential #0", "Field begin #0", "Field drag #0 40,0", "Field up #0",
                   "Field end #0"}));
    EXPECT_FALSE(events.IsPointerDown(0));
}

TEST_F(EventSystemTest, ANodeHiddenDuringThePressGetsNothingMore)
{
    Down(0, 350, 125);
    scene.Find("Canvas/Ok")->SetActive(false);
    Up(0, 350, 125);
    // An empty log shows two things: the hidden button gets no click, and Field, now the topmost
    // node at that point, does not get one in its place.
    EXPECT_EQ(Take(), Log{});
}

TEST_F(EventSystemTest, APotentialDragHandlerCanBeginTheDragAtTheFirstMovement)
{
    scene.Find("Canvas/List")->AddComponent<Drags>(log, true);
    Down(0, 120, 550);
    Move(0, 121, 550);
    Up(0, 121, 550);
    // List now has two Drags components and both receive each call, so the lines come in pairs.
    // Only the added one clears the threshold, but the drag belongs to the node, so it begins for
    // both after 1 px.
    EXPECT_EQ(Take(),
              (Log{"List potential #0", "List potential #0", "List begin #0", "List begin #0", "List drag #0 1,0",
                   "List drag #0 1,0", "List end #0", "List end #0"}));
}

TEST_F(EventSystemTest, TheHigherCanvasTakesTheTouchFirst)
{
    Node& overlayNode = scene.Root().AddChild("Overlay");
    Canvas& overlay = overlayNode.AddComponent<Canvas>();
    overlay.SetScreen({540.0f, 960.0f});
    Box(overlayNode, "Dialog", {0, 0}, {1080, 1920}).AddComponent<Clicks>(log);
    overlay.SetSortOrder(-1);
    // Dialog fills the whole screen, so the sort order alone decides: at -1 it lies behind the
    // first canvas, at 1 in front of it.
    EXPECT_EQ(events.Raycast({350, 125})->Name(), "Ok");
    overlay.SetSortOrder(1);
    EXPECT_EQ(events.Raycast({350, 125})->Name(), "Dialog");
}

TEST(Keyboard, ReportsHeldKeysAndTheKeysThatWentDownInThisFrame)
{
    Keyboard keys;
    keys.Apply(KeyInput{Key::Left, true});
    keys.Apply(KeyInput{Key::Down, true});
    keys.Apply(KeyInput{Key::Down, false});
    EXPECT_TRUE(keys.IsHeld(Key::Left));
    // Down was pressed and released within one frame. It is no longer held, yet WentDown still
    // reports it, so a quick tap is not lost.
    EXPECT_TRUE(keys.WentDown(Key::Down));
    EXPECT_FALSE(keys.IsHeld(Key::Down));
    // A new frame forgets which keys went down but keeps the held ones.
    keys.BeginFrame();
    keys.Apply(KeyInput{Key::Left, true, true}); // auto-repeat
    EXPECT_TRUE(keys.IsHeld(Key::Left));
    EXPECT_FALSE(keys.WentDown(Key::Left));
    EXPECT_FALSE(keys.WentDown(Key::Down));
    keys.ReleaseAll();
    EXPECT_FALSE(keys.IsHeld(Key::Left));
    EXPECT_TRUE(keys.WentUp(Key::Left));
}

TEST(TextInput, SplitsLongTextBetweenCodePoints)
{
    // The text is 34 bytes long. A cut after byte 31 would halve the é, so the first part ends at
    // 30 and the second starts with the whole character.
    const std::string text = std::string(30, 'a') + "\xC3\xA9" + "bc"; // 30 + é (2 bytes) + 2
    const std::vector<TextInput> parts = TextInput::Split(text);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].Text(), std::string(30, 'a'));
    // Written as two literals because b and c are hex digits and would otherwise be read as part
    // of the \xA9 escape.
    EXPECT_EQ(parts[1].Text(),
              "\xC3\xA9"
              "bc");
}

} // namespace
} // namespace quadlo::engine::ui
