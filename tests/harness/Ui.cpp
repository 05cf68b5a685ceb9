/*
 * Finds shown nodes by path, sends them synthetic input and runs frames until a test task ends.
 * Look-ups match names against a new View of the canvases; actions turn the node into a screen
 * point, check what a touch there would hit, queue events on the platform and wait for frames.
 * Waits on a condition go through Waiting, whose counters in the shared Waits tell RunKept how far
 * to move the clock and whether to pause. What a task throws is stored by Guarded and thrown again
 * from RunKept.
 */
#include "tests/harness/Ui.h"

#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace quadlo::harness {
namespace {

using engine::Node;
namespace ui = engine::ui;

// How many shown elements a failure lists before it cuts the list short.
constexpr std::size_t DescribeLimit = 80;

// What the shown canvases show now, taken afresh for each look-up: scenes change between
// frames, so nothing of an earlier frame is kept.
struct View {
    struct Layer {
        ui::Canvas* canvas = nullptr;
        std::vector<ui::Canvas::Item> items;
    };
    std::vector<Layer> layers; // in drawing order
    std::vector<const Node*> nodes; // every shown node, in drawing order
    std::unordered_map<const Node*, ui::Canvas::Item> items;

    const ui::Canvas::Item* ItemOf(const Node& node) const
    {
        auto it = items.find(&node);
        return it == items.end() ? nullptr : &it->second;
    }
    // The topmost hit target under the screen point, or null.
    Node* Raycast(glm::vec2 screen) const
    {
        // Layers are in drawing order, so the walk goes backwards: the canvas drawn last lies on
        // top and gets the first chance at the touch.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if (Node* hit = ui::Canvas::Raycast(it->items, screen))
                return hit;
        return nullptr;
    }
};

// Gathers canvases in tree order, a parent's before those nested in it. An inactive or destroyed
// node cuts off its whole subtree.
void CollectCanvases(Node& node, std::vector<ui::Canvas*>& out)
{
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    if (auto* canvas = node.GetComponent<ui::Canvas>())
        out.push_back(canvas);
    for (const auto& child : node.Children())
        CollectCanvases(*child, out);
}

View Take(engine::MainLoop& loop)
{
    std::vector<ui::Canvas*> canvases;
    CollectCanvases(loop.PersistentScene().Root(), canvases);
    if (engine::Scene* scene = loop.CurrentScene())
        CollectCanvases(scene->Root(), canvases);
    // The sort has to be stable: with equal sort orders the persistent scene's canvases stay
    // before the current scene's, so the latter count as drawn on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    View view;
    for (ui::Canvas* canvas : canvases) {
        View::Layer layer{canvas, canvas->DrawList(&view.nodes)};
        // emplace keeps the first item if a node comes up more than once.
        for (const auto& item : layer.items)
            view.items.emplace(item.node, item);
        view.layers.push_back(std::move(layer));
    }
    return view;
}

// Cuts a path at its slashes and drops empty names, so "a//b/" gives "a" and "b", and an empty
// path gives no names.
std::vector<std::string> Split(std::string_view path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.emplace_back(path.substr(start, slash - start));
        // Stepping past the slash also ends the loop: after the last name slash equals the path's
        // size, so start becomes one more than that.
        start = slash + 1;
    }
    return names;
}

bool IsCanvas(const Node& node)
{
    return node.GetComponent<ui::Canvas>() != nullptr;
}

// Whether `node` ends the path: its name is the last, and the names before it are those of
// ancestors, nearest first, no higher than its canvas.
bool EndsPath(const Node& node, const std::vector<std::string>& names)
{
    if (names.empty() || node.Name() != names.back())
        return false;
    // Climbs from the node and ticks off names from the back. For "GameOverScreen/Pot" next starts
    // at 1; ancestors with other names are passed over, and GameOverScreen brings it to 0, a
    // match. Taking the nearest ancestor that fits loses nothing, because the names still open
    // only need to lie further up. The canvas's own name can still match, but nothing above it.
    std::size_t next = names.size() - 1;
    const Node* at = &node;
    while (next > 0 && !IsCanvas(*at) && at->Parent()) {
        at = at->Parent();
        if (at->Name() == names[next - 1])
            --next;
    }
    return next == 0;
}

// A node counts as within itself, and a null node is within nothing.
bool IsWithin(const Node* node, const Node& ancestor)
{
    for (; node; node = node->Parent())
        if (node == &ancestor)
            return true;
    return false;
}

// Every node of the subtree with that name, shown or not.
void FindAll(const Node& node, const std::string& name, std::vector<const Node*>& out)
{
    if (node.Name() == name)
        out.push_back(&node);
    for (const auto& child : node.Children())
        FindAll(*child, name, out);
}

const ui::Label* LabelOf(const Node& node, const View& view)
{
    // The node's own label wins over labels inside it and is returned without consulting the view.
    if (auto* label = node.GetComponent<ui::Label>())
        return label;
    // A button's or a badge's text: the first shown label inside it.
    for (const Node* shown : view.nodes)
        if (shown != &node && IsWithin(shown, node))
            if (auto* label = shown->GetComponent<ui::Label>())
                return label;
    return nullptr;
}

// Writes line breaks as \n so that a message listing several texts stays on one line.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

std::string At(glm::vec2 screen)
{
    std::ostringstream out;
    out << "(" << std::lround(screen.x) << ", " << std::lround(screen.y) << ")";
    return out.str();
}

// Counts a wait in for as long as its coroutine frame lives.
template <class Counter>
struct Counted {
    // The field pointer selects which count of the shared object goes up, so one type serves both
    // conditions and answers.
    Counted(std::shared_ptr<Counter> counter, int Counter::*field) : counter(std::move(counter)), field(field)
    {
        // this-> is needed here: the plain name means the parameter, which has just been moved
        // from and is null.
        ++((*this->counter).*field);
    }
    ~Counted() { --((*counter).*field); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    // Shared ownership keeps the counts alive for a coroutine frame that is destroyed after the
    // Ui.
    std::shared_ptr<Counter> counter;
    int Counter::*field;
};

// How a run ended, shared between RunKept's loop and the Guarded coroutine so that neither depends
// on the other's lifetime.
struct RunState {
    bool done = false;
    std::exception_ptr error;
};

// Wraps the test task so that its exception is stored rather than thrown into the scheduler. keep
// holds the callable that made the task: a lambda coroutine reaches its captures through the
// lambda object, which must therefore live until the task has ended.
engine::Task Guarded(engine::Task inner, std::shared_ptr<RunState> state, std::shared_ptr<void> keep)
{
    try {
        co_await inner;
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    keep.reset();
}

} // namespace

Ui::Ui(Host host) : _host(std::move(host))
{}

Ui::~Ui() = default;

void Ui::SetLimits(double gameSeconds, double answerSeconds)
{
    _gameSecondsLimit = gameSeconds;
    _answerSecondsLimit = answerSeconds;
}

// --- Look-ups --------------------------------------------------------------------------

std::vector<Node*> Ui::Matches(std::string_view path) const
{
    const std::vector<std::string> names = Split(path);
    const View view = Take(_host.loop);
    std::vector<Node*> found;
    for (const Node* node : view.nodes)
        if (EndsPath(*node, names) && std::find(found.begin(), found.end(), node) == found.end())
            found.push_back(const_cast<Node*>(node));
    return found;
}

Node* Ui::TryFind(std::string_view path) const
{
    const std::vector<Node*> found = Matches(path);
    if (found.size() > 1) {
        std::string message = "'" + std::string(path) + "' names " + std::to_string(found.size()) +
            " visible elements, give more of the path:";
        for (const Node* node : found)
            message += " " + PathOf(*node);
        throw UiError(message);
    }
    return found.empty() ? nullptr : found.front();
}

Node& Ui::Find(std::string_view path) const
{
    if (Node* node = TryFind(path))
        return *node;
    throw UiError(Missing(path));
}

// Words the error for a path that names nothing shown. For "Menu/Quit" it tells apart a shown Menu
// without a Quit from a Menu that is not shown itself, then adds the first hidden node that fits
// the path, if there is one.
std::string Ui::Missing(std::string_view path) const
{
    const std::vector<std::string> names = Split(path);
    std::string message;
    if (names.size() > 1) {
        std::string parent;
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
            parent += (i ? "/" : "") + names[i];
        // IsShown throws when the parent path names several nodes; that error then reaches the
        // caller in place of this message.
        message = IsShown(parent) ? "no visible element '" + names.back() + "' under '" + parent + "'"
                                  : "no visible element '" + std::string(path) + "' ('" + parent + "' is not shown)";
    } else {
        message = "no visible element '" + std::string(path) + "'";
    }
    // Where the scenes hold it hidden, say so: the fault is then what hides it.
    if (!names.empty()) {
        std::vector<const Node*> hidden;
        FindAll(_host.loop.PersistentScene().Root(), names.back(), hidden);
        if (engine::Scene* scene = _host.loop.CurrentScene())
            FindAll(scene->Root(), names.back(), hidden);
        for (const Node* node : hidden)
            if (EndsPath(*node, names)) {
                message += " (hidden: " + PathOf(*node) + ")";
                break;
            }
    }
    return message + "; visible: " + Describe();
}

std::string Ui::Text(std::string_view path) const
{
    const Node& node = Find(path);
    const View view = Take(_host.loop);
    if (const ui::Label* label = LabelOf(node, view))
        return label->PlainText();
    throw UiError("'" + std::string(path) + "' shows no text; visible: " + Describe());
}

std::vector<std::string> Ui::VisibleTexts() const
{
    std::vector<std::string> texts;
    for (const Node* node : Take(_host.loop).nodes)
        if (auto* label = node->GetComponent<ui::Label>())
            texts.push_back(label->PlainText());
    return texts;
}

std::string Ui::Describe() const
{
    const View view = Take(_host.loop);
    std::string out;
    std::size_t listed = 0;
    std::size_t elements = 0;
    for (const Node* node : view.nodes) {
        // Nodes without a draw item, and the canvases themselves, are neither listed nor counted.
        if (!view.ItemOf(*node) || IsCanvas(*node))
            continue;
        ++elements;
        // Past the limit the loop goes on counting: with 95 elements, 80 are listed and the text
        // ends in "and 15 more".
        if (listed == DescribeLimit)
            continue;
        out += (listed++ ? ", " : "") + PathOf(*node);
        if (auto* label = node->GetComponent<ui::Label>())
            out += " " + Quoted(label->PlainText());
    }
    if (elements == 0)
        out = "nothing";
    if (elements > listed)
        out += ", and " + std::to_string(elements - listed) + " more";
    engine::Scene* scene = _host.loop.CurrentScene();
    return out + " (scene '" + (scene ? scene->Name() : std::string()) + "')";
}

std::string Ui::PathOf(const Node& node)
{
    std::vector<const Node*> chain;
    // The climb ends at the nearest canvas, which is included. Without one it ends below the root,
    // whose name is left out, so a root's own path is empty.
    for (const Node* at = &node; at && at->Parent(); at = at->Parent()) {
        chain.push_back(at);
        if (IsCanvas(*at))
            break;
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (path.empty() ? "" : "/") + (*it)->Name();
    return path;
}

glm::vec2 Ui::Centre(const Node& node) const
{
    const View view = Take(_host.loop);
    const ui::Canvas::Item* item = view.ItemOf(node);
    if (!item)
        throw UiError("'" + PathOf(node) + "' is not shown as an element; visible: " + Describe());
    // Only the part inside the clip counts, so a half-scrolled element is touched where it can be
    // seen: a rect from x 0 to 200 with a clip that begins at 100 gives x 150, not 100.
    const ui::Rect seen = item->screenRect.Intersect(item->screenClip);
    if (seen.IsEmpty())
        throw UiError("'" + PathOf(node) + "' lies outside what its parents show");
    return seen.Center();
}

// Throws unless a touch at this point would reach the node. Tap and Drag call it before they queue
// input, so a refused action leaves no finger down.
void Ui::CheckTouchable(const Node& node, glm::vec2 at) const
{
    const View view = Take(_host.loop);
    const Node* hit = view.Raycast(at);
    if (!hit)
        throw UiError("nothing takes a touch on '" + PathOf(node) + "' at " + At(at) + "; visible: " + Describe());
    // The element itself, something on it, or the element it is part of takes the touch.
    if (IsWithin(hit, node) || IsWithin(&node, *hit))
        return;
    throw UiError("'" + PathOf(node) + "' is covered by '" + PathOf(*hit) + "' at " + At(at));
}

// --- Input -----------------------------------------------------------------------------

void Ui::Touch(ui::PointerAction action, glm::vec2 screen, int pointerId)
{
    _host.platform.PushPointer(pointerId, action, screen.x, screen.y);
}

// The path is taken by value because the coroutine keeps using it after the call has returned; a
// view could dangle by then.
engine::Task Ui::Tap(std::string path)
{
    co_await Tap(Find(path));
}

// The node is not used once the touch is queued, so the tap may well destroy it, as a button that
// closes its own screen does.
engine::Task Ui::Tap(const Node& node)
{
    const glm::vec2 at = Centre(node);
    CheckTouchable(node, at);
    co_await TapAt(at);
}

engine::Task Ui::TapAt(glm::vec2 screen)
{
    // Both reports are queued before the wait, so the press and the release arrive in the same
    // frame.
    Touch(ui::PointerAction::Down, screen);
    Touch(ui::PointerAction::Up, screen);
    co_await engine::WaitFrames(1);
}

engine::Task Ui::Drag(std::string path, glm::vec2 delta, int frames)
{
    co_await Drag(Find(path), delta, frames);
}

engine::Task Ui::Drag(const Node& node, glm::vec2 delta, int frames)
{
    const glm::vec2 at = Centre(node);
    CheckTouchable(node, at);
    co_await Swipe(at, at + delta, frames);
}

// Waits for frames + 2 frames in all: one for the press, one for each move and one for the
// release, so 12 by default.
engine::Task Ui::Swipe(glm::vec2 from, glm::vec2 to, int frames)
{
    co_await Hold(from, to, frames);
    Touch(ui::PointerAction::Up, to);
    co_await engine::WaitFrames(1);
}

engine::Task Ui::Hold(glm::vec2 from, glm::vec2 to, int frames)
{
    // At least one step is made: zero or negative frames become a single jump to the end point,
    // and the division below is never by zero.
    const int steps = std::max(frames, 1);
    Touch(ui::PointerAction::Down, from);
    co_await engine::WaitFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // The position is worked out from the start point each time, so rounding does not add up.
        // From x 100 to 200 in 4 steps the moves go to 125, 150, 175 and 200.
        Touch(ui::PointerAction::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        co_await engine::WaitFrames(1);
    }
}

engine::Task Ui::Type(std::string path, std::string text)
{
    Node& node = Find(path);
    auto* field = node.GetComponent<ui::InputField>();
    if (!field)
        throw UiError("'" + PathOf(node) + "' is no text field");
    // A field that already has the focus is not tapped again. After a tap the field is read once
    // more, so it has to survive that frame.
    if (!field->IsFocused())
        co_await Tap(node);
    if (!field->IsFocused())
        throw UiError("'" + PathOf(node) + "' took no keyboard focus from a tap");
    // PushText names no target, which is why the focus is checked first: without it the text would
    // not be known to go to this field.
    _host.platform.PushText(text);
    co_await engine::WaitFrames(1);
}

engine::Task Ui::Press(ui::Key key)
{
    // The press and the release lie a frame apart, so that one frame runs with the key held down.
    _host.platform.PushKey(key, true);
    co_await engine::WaitFrames(1);
    _host.platform.PushKey(key, false);
    co_await engine::WaitFrames(1);
}

// --- Waits -----------------------------------------------------------------------------

engine::Task Ui::Frames(int frames)
{
    co_await engine::WaitFrames(frames);
}

engine::Task Ui::Seconds(double seconds)
{
    co_await engine::WaitSeconds(seconds);
}

// The coroutine behind the waits on a condition. Its counts live in the coroutine frame, so they
// drop again however the wait ends: the condition holds, something throws, or the task is stopped.
// A wait for an answer counts both as a condition, so its frames pause, and as an answer, so the
// clock stands still.
engine::Task Ui::Waiting(std::string what, std::function<bool()> done, bool answer)
{
    Counted<Waits> condition(_waits, &Waits::conditions);
    std::optional<Counted<Waits>> held;
    if (answer)
        held.emplace(_waits, &Waits::answers);
    // There is one text for the whole driver, so with several waits at once a time-out names the
    // one that began last.
    _waits->what = std::move(what);
    co_await engine::WaitUntil(std::move(done));
}

engine::Task Ui::Until(std::function<bool()> done, std::string what)
{
    return Waiting(std::move(what), std::move(done), false);
}

engine::Task Ui::UntilShown(std::string path)
{
    // A path that names nothing yet just goes on waiting, while one that names several shown nodes
    // throws from the condition.
    return Waiting(
        "'" + path + "' to show", [this, path] { return IsShown(path); }, false);
}

// Also ends at once for a path that has never been shown, so a misspelt name passes; wait for the
// element to show first where that matters.
engine::Task Ui::UntilHidden(std::string path)
{
    return Waiting(
        "'" + path + "' to hide", [this, path] { return !IsShown(path); }, false);
}

engine::Task Ui::UntilText(std::string path, std::string text)
{
    return Waiting(
        "'" + path + "' to read " + Quoted(text),
        [this, path, text] {
            // The view and the look-up belong to the same moment, since no frame runs within one
            // check of the condition.
            const View view = Take(_host.loop);
            const Node* node = TryFind(path);
            const ui::Label* label = node ? LabelOf(*node, view) : nullptr;
            return label && label->PlainText() == text;
        },
        false);
}

// Ends at once if the clip is not playing when the wait begins.
engine::Task Ui::UntilClipEnds(std::string path, std::string clip)
{
    Node& node = Find(path);
    auto* animation = node.GetComponent<engine::anim::Animation>();
    if (!animation)
        throw UiError("'" + PathOf(node) + "' plays no clips");
    std::string what =
        "the clip " + (clip.empty() ? std::string("playing") : "'" + clip + "'") + " on '" + PathOf(node) + "' to end";
    // The condition holds a bare pointer to the animation, so the node must live until the clip
    // has ended.
    std::function<bool()> ended = [animation, clip] {
        return clip.empty() ? !animation->IsPlaying() : !animation->IsPlaying(clip);
    };
    // The task gets a statement of its own because the condition copies the parameter clip; see
    // the note on co_await in Ui.h.
    engine::Task wait = Waiting(std::move(what), std::move(ended), false);
    co_await wait;
}

engine::Task Ui::UntilAnswered(std::function<bool()> done, std::string what)
{
    return Waiting(std::move(what), std::move(done), true);
}

// --- Running ---------------------------------------------------------------------------

void Ui::Frame(double seconds)
{
    if (_host.frame) {
        _host.frame(seconds);
    } else {
        _host.platform.AdvanceClock(seconds);
        _host.loop.RunFrame();
    }
}

void Ui::RunKept(engine::Task task, std::shared_ptr<void> keep)
{
    auto state = std::make_shared<RunState>();
    // Stands in a time-out's message until the task reaches its first wait on a condition.
    _waits->what = "its next step";
    const engine::TaskHandle handle =
        _host.loop.Tasks().Start(Guarded(std::move(task), state, std::move(keep)), "ui test");
    // However the run ends (a time-out, a frame that threw), the task stops with it: nothing
    // of it may run once the test has moved on.
    struct Stop {
        engine::TaskScheduler& tasks;
        engine::TaskHandle handle;
        ~Stop() { tasks.Stop(handle); }
    } stop{_host.loop.Tasks(), handle};
    // Two budgets run side by side: driven time, which stands still during a wait for an answer,
    // and real time, which grows only in frames that pause. With the default limits and step the
    // first lasts about 36000 frames.
    double gameSeconds = 0;
    double waitedSeconds = 0;
    while (!state->done) {
        // Read before the frame runs, because the wait that asks for the pause may end, and lower
        // its count, during that frame.
        const bool breathe = _waits->conditions > 0 && _host.answerBreatherSeconds > 0;
        if (gameSeconds > _gameSecondsLimit || waitedSeconds > _answerSecondsLimit) {
            std::ostringstream message;
            message << "still waiting for " << _waits->what << " after " << std::lround(gameSeconds)
                    << " s of game time and " << std::lround(waitedSeconds)
                    << " s of waiting for answers; visible: " << Describe();
            throw UiError(message.str());
        }
        // One wait for an answer is enough to hold the clock for the whole loop, including other
        // waits in progress; the frame still runs, with a step of 0.
        const double step = _waits->answers > 0 ? 0.0 : _frameSeconds;
        const auto before = std::chrono::steady_clock::now();
        Frame(step);
        gameSeconds += step;
        // No pause follows the frame in which the task ended. The time added covers the frame
        // itself as well as the pause, as it is measured from before the frame.
        if (breathe && !state->done) {
            std::this_thread::sleep_for(std::chrono::duration<double>(_host.answerBreatherSeconds));
            waitedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        }
    }
    // Thrown here, outside the scheduler, so that the error surfaces in the test that called Run.
    if (state->error)
        std::rethrow_exception(state->error);
}

void Ui::Run(engine::Task task)
{
    RunKept(std::move(task), nullptr);
}

} // namespace quadlo::harness
