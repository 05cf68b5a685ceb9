/*
 * Pushes made-up SDL events into the queue and checks what PollEvents turns them into: pointers in
 * pixels from the bottom left, keys, text, focus, pause and quit. The fixture opens a window and
 * polls once, so that events from the opening do not reach a test. Tests push first and poll
 * afterwards, and each poll hands over what has gathered since the one before. The last test opens
 * a window with options of its own to check the reported size and safe area.
 */
#include "platform/sdl/SdlPlatform.h"

#include "tests/platform/sdl/WindowFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace quadlo::platform {
namespace {

using engine::ui::Key;
using engine::ui::PointerAction;
using engine::ui::PointerInput;

class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testing::OpenWindow();
        if (!window)
            GTEST_SKIP() << "no window with an OpenGL 3.3 context opens on this machine";
        // Kept in drawable pixels, the unit of pointer positions, which can differ from the
        // window's own size on a dense screen.
        size = window->DrawableSize();
        Poll(); // what the window system said on opening
    }

    std::vector<engine::PlatformEvent> Poll()
    {
        std::vector<engine::PlatformEvent> events;
        window->PollEvents(events);
        return events;
    }

    // SDL gives finger positions as fractions of the window, from 0 to 1 with y pointing down.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1.0f;
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&event);
    }

    // Unlike fingers, the mouse is placed in window units. `which` is the mouse's id, and
    // SDL_TOUCH_MOUSEID there marks an event that SDL derived from a touch.
    static void MouseButton(Uint32 type, Uint32 which, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // Leaves out all other kinds of event, so one that the window system adds in between does not
    // upset the counts.
    std::vector<PointerInput> Pointers()
    {
        std::vector<PointerInput> out;
        for (const auto& event : Poll())
            if (const auto* pointer = std::get_if<PointerInput>(&event))
                out.push_back(*pointer);
        return out;
    }

    std::unique_ptr<SdlPlatform> window;
    glm::ivec2 size{0};
};

TEST_F(SdlPlatformTest, EachFingerIsItsOwnPointerInPixelsFromTheBottomLeft)
{
    // SDL's finger ids are mapped to small pointer ids in order of arrival, 501 to 1 and 502 to 2.
    // The y axis is turned over: 0.25 from the top becomes 0.75 of the height from the bottom.
    Finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f);
    Finger(SDL_FINGERMOTION, 501, 0.5f, 0.75f);
    Finger(SDL_FINGERUP, 501, 0.5f, 0.75f);
    const auto w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const std::vector<PointerInput> expected{
        {1, PointerAction::Down, {0.25f * w, 0.75f * h}},
        {2, PointerAction::Down, {0.75f * w, 0.5f * h}},
        {1, PointerAction::Move, {0.5f * w, 0.25f * h}},
        {1, PointerAction::Up, {0.5f * w, 0.25f * h}},
    };
    const auto got = Pointers();
    // Must stop the test on a mismatch, as the loop below indexes both lists by the same number.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].pointerId, expected[i].pointerId) << i;
        EXPECT_EQ(got[i].action, expected[i].action) << i;
        EXPECT_NEAR(got[i].position.x, expected[i].position.x, 0.01f) << i;
        EXPECT_NEAR(got[i].position.y, expected[i].position.y, 0.01f) << i;
    }

    // A finger lifted frees its id for the next; one that is still down keeps its own.
    Finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 502, 0.75f, 0.5f);
    const auto next = Pointers();
    ASSERT_EQ(next.size(), 2u);
    // Finger 503 takes the 1 that 501 gave up, rather than moving on to 3.
    EXPECT_EQ(next[0].pointerId, 1);
    EXPECT_EQ(next[1].pointerId, 2);
    // A finger the window never saw go down is no pointer.
    Finger(SDL_FINGERMOTION, 999, 0.3f, 0.3f);
    Finger(SDL_FINGERUP, 999, 0.3f, 0.3f);
    EXPECT_TRUE(Pointers().empty());
}

TEST_F(SdlPlatformTest, MouseIsPointerZeroAndTheMouseSdlMakesUpFromTouchesIsDropped)
{
    // If these counted, one tap would arrive twice, as a finger and as the mouse.
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10);
    MouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 10, 10);
    EXPECT_TRUE(Pointers().empty());

    int windowW = 0, windowH = 0;
    // The last pixel has to be found in window units, because mouse events use them; the results
    // are then compared with the drawable size.
    SDL_GetWindowSize(window->Window(), &windowW, &windowH);
    MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, 0);
    MouseButton(SDL_MOUSEBUTTONUP, 0, windowW - 1, windowH - 1);
    const auto got = Pointers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].pointerId, 0);
    EXPECT_EQ(got[0].action, PointerAction::Down);
    // The top-left pixel's centre is near the top of the bottom-up screen, the bottom right's near 0.
    EXPECT_LT(got[0].position.x, 2.0f);
    // The two pixels of slack leave room for the offset from a pixel's corner to its centre.
    EXPECT_GT(got[0].position.y, static_cast<float>(size.y) - 2.0f);
    EXPECT_EQ(got[1].action, PointerAction::Up);
    EXPECT_GT(got[1].position.x, static_cast<float>(size.x) - 2.0f);
    EXPECT_LT(got[1].position.y, 2.0f);
}

TEST_F(SdlPlatformTest, WindowAndKeyEventsBecomeTheEnginesEvents)
{
    auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        SDL_PushEvent(&event);
    };
    auto key = [](Uint32 type, SDL_Keycode code) {
        // Zeroed, so fields that are not set here, such as the key's modifiers, hold no stray
        // values.
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    key(SDL_KEYDOWN, SDLK_LEFT);
    key(SDL_KEYUP, SDLK_LEFT);
    key(SDL_KEYDOWN, SDLK_F12); // a screenshot, not a key of the game
    key(SDL_KEYDOWN, SDLK_q); // typing arrives as text instead
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL carries the text as UTF-8 in a fixed array, and the ë takes two bytes, so this also
    // covers a character beyond ASCII.
    SDL_strlcpy(text.text.text, "Zoë", sizeof text.text.text);
    SDL_PushEvent(&text);
    windowEvent(SDL_WINDOWEVENT_CLOSE);

    const auto events = Poll();
    // Ten events went in and eight come out, because F12 and the Q key produce none. The count
    // must be right before the checks by index below.
    ASSERT_EQ(events.size(), 8u);
    EXPECT_FALSE(std::get<engine::FocusChanged>(events[0]).focused);
    // Minimising pauses and restoring resumes, while the focus is reported by events of its own.
    EXPECT_TRUE(std::get<engine::PauseChanged>(events[1]).paused);
    EXPECT_FALSE(std::get<engine::PauseChanged>(events[2]).paused);
    EXPECT_TRUE(std::get<engine::FocusChanged>(events[3]).focused);
    EXPECT_EQ(std::get<engine::ui::KeyInput>(events[4]).key, Key::Left);
    EXPECT_TRUE(std::get<engine::ui::KeyInput>(events[4]).down);
    EXPECT_FALSE(std::get<engine::ui::KeyInput>(events[5]).down);
    EXPECT_EQ(std::get<engine::ui::TextInput>(events[6]).Text(), "Zoë");
    EXPECT_TRUE(std::holds_alternative<engine::QuitRequested>(events[7]));
    // F12 leaves a request behind instead of an event. Taking it also clears it, so one key press
    // gives one screenshot.
    EXPECT_TRUE(window->TakeScreenshotRequest());
    EXPECT_FALSE(window->TakeScreenshotRequest());
}

TEST_F(SdlPlatformTest, InjectedEventsComeAfterTheWindowsOwn)
{
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    // An injected pointer keeps its id and position as given, while the finger pushed before it is
    // renumbered from 7 to 1.
    window->PushPointer(9, PointerAction::Down, 10.0f, 20.0f);
    const auto got = Pointers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].pointerId, 1);
    EXPECT_EQ(got[1].pointerId, 9);
    EXPECT_EQ(got[1].position, glm::vec2(10.0f, 20.0f));
}

TEST(SdlPlatform, ReportsTheDrawableAndTheSafeAreaLeftByTheNotch)
{
    // Without a display, SDL's offscreen driver takes over. The final 0 keeps a driver that is
    // already set, and the choice has to be made before the window below starts SDL's video.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlPlatform::Options options;
    options.hidden = true;
    options.safeTop = 80;
    options.safeBottom = 40;
    std::unique_ptr<SdlPlatform> window;
    // Only a failure to open the window skips the test; any other exception still fails it.
    try {
        window = std::make_unique<SdlPlatform>(options);
    } catch (const SdlPlatform::OpenError&) {
        GTEST_SKIP() << "no window opens on this machine";
    }
    const engine::DeviceInfo device = window->Device();
    const glm::ivec2 size = window->DrawableSize();
    EXPECT_EQ(device.screenWidth, size.x);
    EXPECT_EQ(device.screenHeight, size.y);
    // The area starts 80 pixels down and loses 80 + 40 in height, so a drawable 960 high would
    // leave 840. Its y counts from the top, unlike pointer positions.
    EXPECT_EQ(device.safeArea, (engine::ScreenRect{0, 80, size.x, size.y - 120}));
    // Portrait unless the display is too small for it.
    EXPECT_GT(size.y, size.x);
}

} // namespace
} // namespace quadlo::platform
