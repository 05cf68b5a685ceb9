#pragma once

#include "engine/Task.h"
#include "engine/ui/Input.h"

#include <glm/vec2.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quadlo::engine {
class MainLoop;
class Node;
} // namespace quadlo::engine
namespace quadlo::platform {
class HeadlessPlatform;
}

namespace quadlo::harness {

// What a test step found wrong, worded as what the player would see. Thrown by the driver's
// look-ups and actions; inside a test task it ends the task and Run throws it again.
class UiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Drives the UI of a running frame loop the way a player does and reads what the player sees.
//
// Elements are found among the nodes that the shown canvases show (of the persistent and the
// current scene), by a path of names separated by '/': "Boost", "GameOverScreen/Pot". The
// first name may be any shown node's; each further name is a shown node below the one
// before, at any depth. A path that names no shown node, or more than one, is an error that
// lists what is shown.
//
// Input goes through the platform's synthetic events, so the event system delivers it at the
// start of the next frame exactly as a window's touches. Actions and waits are tasks: a test
// task awaits them (`co_await ui.Tap("Boost");`), plain test code hands them to Run, which
// runs frames until they end. Every frame the driven clock moves by FrameSeconds (0 while a
// wait for outside answers holds it).
//
//   ui.Run([&]() -> engine::Task {
//       co_await ui.Tap("MenuButton");
//       co_await ui.UntilShown("Menu/GiveupButton");
//       EXPECT_EQ(ui.Text("Menu/Title"), "Give up this match?");
//   });
//
// Main thread only. The loop and the platform must outlive the driver. GCC 12 destroys twice
// a lambda that copies a coroutine's parameter when the lambda is made inside a co_await
// expression: make such a wait first (`Task wait = ui.Until(...); co_await wait;`).
class Ui {
public:
    struct Host {
        engine::MainLoop& loop; // its task scheduler runs the test tasks
        platform::HeadlessPlatform& platform; // where input is queued
        // Runs one frame after `seconds` of driven time; empty: the platform's clock moves by
        // `seconds`, then the loop runs a frame.
        std::function<void(double seconds)> frame;
        // Frames of a wait on a condition pause this long each (real time), so that a server
        // has time to answer without the driven clock racing ahead; 0 for screens that wait
        // on nothing outside.
        double answerBreatherSeconds = 0.001;
    };

    static constexpr double DefaultFrameSeconds = 1.0 / 60;
    // How long a task may run before Run gives up: in driven seconds, and in real seconds of
    // waiting for outside answers.
    static constexpr double DefaultGameSecondsLimit = 600;
    static constexpr double DefaultAnswerSecondsLimit = 30;

    explicit Ui(Host host);
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    ~Ui();

    double FrameSeconds() const { return _frameSeconds; }
    void SetFrameSeconds(double seconds) { _frameSeconds = seconds; }
    void SetLimits(double gameSeconds, double answerSeconds);
    // The pointer id taps and drags use (a finger's, by default the first).
    void SetPointerId(int id) { _pointerId = id; }

    // --- What the player sees (immediate) -----------------------------------------------

    // The one shown node that `path` names; throws UiError otherwise.
    engine::Node& Find(std::string_view path) const;
    // The same, or null when none is shown; throws UiError when several are.
    engine::Node* TryFind(std::string_view path) const;
    bool IsShown(std::string_view path) const { return TryFind(path) != nullptr; }
    // The text a reader sees on the label of the node or, for a button, inside it.
    std::string Text(std::string_view path) const;
    // Every shown label's text, in drawing order.
    std::vector<std::string> VisibleTexts() const;
    // The shown elements as paths with their texts: "MatchScreens/GameOverScreen/Pot \"100\"".
    std::string Describe() const;
    // Names from the node's canvas down to it.
    static std::string PathOf(const engine::Node& node);
    // The middle of the node's shown rect, in screen pixels from the bottom left.
    glm::vec2 Centre(const engine::Node& node) const;

    // --- Input (tasks; each ends once the frame that delivered it has run) ---------------

    // A finger's tap on the middle of the element. Throws when another element would take
    // the touch there or nothing takes touches there.
    engine::Task Tap(std::string path);
    engine::Task Tap(const engine::Node& node);
    // A tap wherever it lands.
    engine::Task TapAt(glm::vec2 screen);
    // Presses the element, moves by `delta` pixels over `frames` frames and lets go.
    engine::Task Drag(std::string path, glm::vec2 delta, int frames = 10);
    engine::Task Drag(const engine::Node& node, glm::vec2 delta, int frames = 10);
    // A press at `from` that moves to `to` over `frames` frames and lets go there.
    engine::Task Swipe(glm::vec2 from, glm::vec2 to, int frames = 10);
    // The same without letting go: the finger stays down at `to`.
    engine::Task Hold(glm::vec2 from, glm::vec2 to, int frames = 10);
    // Taps the text field and types `text` into it; throws if it is no field or took no focus.
    engine::Task Type(std::string path, std::string text);
    // A press and release of a key.
    engine::Task Press(engine::ui::Key key);
    // Raw pointer reports, delivered together in the next frame (for gestures of their own).
    void Touch(engine::ui::PointerAction action, glm::vec2 screen, int pointerId);
    void Touch(engine::ui::PointerAction action, glm::vec2 screen) { Touch(action, screen, _pointerId); }

    // --- Waits (tasks) -------------------------------------------------------------------

    engine::Task Frames(int frames);
    // Driven time on the frame clock.
    engine::Task Seconds(double seconds);
    // Until `done` holds; `what` says what the test waits for in a time-out's message.
    engine::Task Until(std::function<bool()> done, std::string what = "a condition");
    engine::Task UntilShown(std::string path);
    engine::Task UntilHidden(std::string path);
    // Until the element is shown with that text.
    engine::Task UntilText(std::string path, std::string text);
    // Until the animation on the node plays `clip` no more (any clip when empty).
    engine::Task UntilClipEnds(std::string path, std::string clip = {});
    // Frames with the driven clock held, until `done` holds: for answers from outside (a
    // server) that arrive in real time.
    engine::Task UntilAnswered(std::function<bool()> done, std::string what = "an answer");

    // --- Running -------------------------------------------------------------------------

    // Starts the task on the loop's scheduler and runs frames until it ends; throws what the
    // task threw, or UiError when it runs past the limits (saying what it waited for).
    void Run(engine::Task task);
    // The same for a callable that makes the task; it lives until the task ends, so a
    // capturing lambda may be the test method.
    template <class F>
    requires std::invocable<F&> && std::same_as<std::invoke_result_t<F&>, engine::Task>
    void Run(F&& makeTask)
    {
        auto keep = std::make_shared<std::decay_t<F>>(std::forward<F>(makeTask));
        engine::Task task = (*keep)();
        RunKept(std::move(task), std::move(keep));
    }
    // One frame after `seconds` (default: one frame's time), outside any task.
    void Frame(double seconds);
    void Frame() { Frame(_frameSeconds); }

private:
    // Waits in progress, shared with the waits' coroutine frames (which may outlive a run).
    struct Waits {
        int conditions = 0; // waits on a condition: their frames breathe
        int answers = 0; // waits for outside answers: the driven clock holds
        std::string what; // what the latest wait waits for
    };

    std::vector<engine::Node*> Matches(std::string_view path) const;
    std::string Missing(std::string_view path) const;
    void CheckTouchable(const engine::Node& node, glm::vec2 at) const;
    void RunKept(engine::Task task, std::shared_ptr<void> keep);
    engine::Task Waiting(std::string what, std::function<bool()> done, bool answer);

    Host _host;
    std::shared_ptr<Waits> _waits = std::make_shared<Waits>();
    double _frameSeconds = DefaultFrameSeconds;
    double _gameSecondsLimit = DefaultGameSecondsLimit;
    double _answerSecondsLimit = DefaultAnswerSecondsLimit;
    int _pointerId = 0;
};

} // namespace quadlo::harness
