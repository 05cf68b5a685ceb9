/*
 * Routes platform input to the components of UI nodes. A tracked pointer event first takes a View,
 * a snapshot of what the canvases draw, so its hit tests agree even when handlers change the tree
 * midway. Press records in _pointers which nodes hold the press and the potential drag, Move turns
 * movement into drags, and Release and End remove the entry before telling the handlers. Handlers
 * may call back into this object, so entries are copied or looked up again around calls, and
 * Validate drops nodes hidden since. BeginFrame has to run each frame, as it lets the canvas list
 * be renewed.
 */
#include "engine/ui/EventSystem.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextInputHandler.h"

#include <algorithm>

namespace quadlo::engine::ui {
namespace {

template <class Handler>
bool Handles(const Node& node)
{
    for (const auto& component : node.Components())
        if (dynamic_cast<Handler*>(component.get()))
            return true;
    return false;
}

// The nearest node from `from` up to its canvas with a component implementing Handler.
template <class Handler>
Node* FindHandler(Node* from)
{
    // The canvas's own node is tested before the walk stops there, so a handler beside the Canvas
    // component still counts, while nodes above it do not.
    for (Node* node = from; node; node = node->Parent()) {
        if (Handles<Handler>(*node))
            return node;
        if (node->GetComponent<Canvas>())
            break;
    }
    return nullptr;
}

// Calls every component of `node` implementing Handler; the list is copied first since a
// handler may add components.
template <class Handler, class Call>
void Execute(Node* node, PointerEvent& event, Call call)
{
    if (!node)
        return;
    std::vector<Handler*> handlers;
    for (const auto& component : node->Components())
        if (auto* handler = dynamic_cast<Handler*>(component.get()))
            handlers.push_back(handler);
    // Cleared once per node, not per handler: a later handler on the same node sees whether an
    // earlier one used the event.
    event.used = false;
    for (Handler* handler : handlers)
        call(*handler, event);
}

void CollectCanvases(Node& node, std::vector<Canvas*>& out)
{
    // Checking the node's own flag is enough on the way down, because Canvases starts only from
    // roots active in the hierarchy. A canvas below a hidden node is not collected.
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    if (auto* canvas = node.GetComponent<Canvas>())
        out.push_back(canvas);
    for (const auto& child : node.Children())
        CollectCanvases(*child, out);
}

bool IsSelfOrAncestor(const Node* candidate, const Node* node)
{
    // A null node gives false, so a press that hits nothing counts as outside every text field.
    for (; node; node = node->Parent())
        if (node == candidate)
            return true;
    return false;
}

} // namespace

// Keeps a reference to the clock, which must outlive this object.
EventSystem::EventSystem(const Time& time) : _time(time)
{}

void EventSystem::Process(const PlatformEvent& event)
{
    if (const auto* pointer = std::get_if<PointerInput>(&event))
        Dispatch(*pointer);
    else if (const auto* key = std::get_if<KeyInput>(&event))
        Dispatch(*key);
    else if (const auto* text = std::get_if<TextInput>(&event))
        Dispatch(*text);
    else if (const auto* focus = std::get_if<FocusChanged>(&event); focus && !focus->focused) {
        // Ends the pointers while the window is losing focus, since their release may be reported
        // elsewhere; otherwise they would stay in _pointers. Gaining focus needs no action.
        CancelAll();
        _keyboard.ReleaseAll();
    }
}

void EventSystem::SetRoots(std::vector<Node*> roots)
{
    _roots = std::move(roots);
    _canvasesFound = false;
}

void EventSystem::BeginFrame()
{
    _keyboard.BeginFrame();
    _canvasesFound = false;
}

std::vector<Canvas*> EventSystem::Canvases() const
{
    // The tree walk is done once and its result kept in mutable members. A canvas that was hidden
    // during the walk and is shown later in the frame is found only after the next BeginFrame or
    // SetRoots.
    if (!_canvasesFound) {
        _canvases.clear();
        for (Node* root : _roots)
            if (root && root->ActiveInHierarchy())
                CollectCanvases(*root, _canvases);
        _canvasesFound = true;
    }
    // Shown now, in the order of now: handlers may have hidden one or changed its order.
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : _canvases)
        if (canvas->GetNode().ActiveInHierarchy() && !canvas->GetNode().IsDestroyed())
            canvases.push_back(canvas);
    // The sort must be stable: canvases with equal sort order keep the order in which the walk met
    // them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return canvases;
}

EventSystem::View EventSystem::TakeView() const
{
    View view;
    std::vector<const Node*> shown;
    // DrawList returns the canvas's items and also adds its shown nodes to the list, which becomes
    // the set Validate looks nodes up in.
    for (Canvas* canvas : Canvases())
        view.items.push_back(canvas->DrawList(&shown));
    view.shown.insert(shown.begin(), shown.end());
    return view;
}

Node* EventSystem::View::Raycast(glm::vec2 screen) const
{
    // Items are stored in draw order, so walking backwards meets the canvas drawn last, the
    // topmost, first.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Node* hit = Canvas::Raycast(*it, screen))
            return hit;
    return nullptr;
}

std::vector<Node*> EventSystem::View::ElementsAt(glm::vec2 screen) const
{
    std::vector<Node*> found;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const std::vector<Node*> here = Canvas::ElementsAt(*it, screen);
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

Node* EventSystem::Raycast(glm::vec2 screen) const
{
    return TakeView().Raycast(screen);
}

std::vector<Node*> EventSystem::ElementsAt(glm::vec2 screen) const
{
    return TakeView().ElementsAt(screen);
}

bool EventSystem::IsPointerDown(int pointerId) const
{
    return _pointers.contains(pointerId);
}

std::vector<int> EventSystem::PointersDown() const
{
    std::vector<int> ids;
    for (const auto& [id, pointer] : _pointers)
        ids.push_back(id);
    return ids;
}

// A dropped node becomes null, which makes a later Execute on it do nothing. The flags stay as
// they are, so `dragging` can be true with no drag handler left; callers test both.
void EventSystem::Validate(Pointer& pointer, const View& view)
{
    // Nodes are removed only between frames, so a node the view showed is still there; one
    // that a handler hid or destroyed since is dropped as well.
    auto check = [&](Node*& node) {
        if (node && (!view.shown.contains(node) || !node->ActiveInHierarchy() || node->IsDestroyed()))
            node = nullptr;
    };
    check(pointer.pressedElement);
    check(pointer.pressHandler);
    check(pointer.dragHandler);
}

// Fills the event from a copy of the pointer's state, so a handler that changes the event leaves
// the pointer alone; Press reads useDragThreshold back itself. currentElement and underPointer are
// left to the caller.
PointerEvent EventSystem::MakeEvent(int id, const Pointer& pointer, glm::vec2 delta) const
{
    PointerEvent event;
    event.pointerId = id;
    event.position = pointer.position;
    event.delta = delta;
    event.pressPosition = pointer.pressPosition;
    event.time = _time.Now();
    event.pressTime = pointer.pressTime;
    event.pressedElement = pointer.pressedElement;
    event.pressHandler = pointer.pressHandler;
    event.dragHandler = pointer.dragHandler;
    event.dragging = pointer.dragging;
    event.eligibleForClick = pointer.eligibleForClick;
    event.useDragThreshold = pointer.useDragThreshold;
    return event;
}

// Looks only at nodes in the view, so a field that is focused but hidden gets neither keys nor
// text.
std::vector<ITextInputHandler*> EventSystem::FocusedText(const View& view)
{
    std::vector<ITextInputHandler*> focused;
    for (const auto& items : view.items)
        for (const Canvas::Item& item : items)
            for (const auto& component : item.node->Components())
                if (auto* text = dynamic_cast<ITextInputHandler*>(component.get()); text && text->IsFocused())
                    focused.push_back(text);
    return focused;
}

void EventSystem::UnfocusTextOutside(Node* pressed, const View& view)
{
    for (ITextInputHandler* text : FocusedText(view)) {
        // The cast goes sideways from the interface to Component. It holds because FocusedText
        // found the handler in a node's component list.
        const Node& node = dynamic_cast<Component*>(text)->GetNode();
        if (!IsSelfOrAncestor(&node, pressed))
            text->Unfocus();
    }
}

void EventSystem::Dispatch(const PointerInput& input)
{
    const bool tracked = _pointers.contains(input.pointerId);
    // Moves of a pointer that is not down, such as a hovering mouse, stop here and cost no view.
    // This also means the `at` for Cancel below finds its entry.
    if (!tracked && input.action != PointerAction::Down)
        return;
    const View view = TakeView();
    switch (input.action) {
    case PointerAction::Down: Press(input.pointerId, input.position, view); break;
    case PointerAction::Move: Move(input.pointerId, input.position, view); break;
    case PointerAction::Up: Release(input.pointerId, input.position, view); break;
    case PointerAction::Cancel: End(input.pointerId, _pointers.at(input.pointerId), view); break;
    }
}

void EventSystem::Press(int id, glm::vec2 position, const View& view)
{
    // A second Down without an Up ends the old press first, so its handlers get their pointer up
    // and end drag before the new press begins.
    if (auto it = _pointers.find(id); it != _pointers.end())
        End(id, it->second, view);

    Node* hit = view.Raycast(position);
    // Runs before the down handlers, so the old field reports its end of editing before a newly
    // pressed one takes the focus. Pressing the field itself or a node below it keeps its focus.
    UnfocusTextOutside(hit, view);

    Pointer pointer;
    pointer.position = position;
    pointer.pressPosition = position;
    pointer.pressTime = _time.Now();
    pointer.pressedElement = hit;
    pointer.eligibleForClick = true;

    PointerEvent event = MakeEvent(id, pointer, {});
    event.currentElement = hit;
    event.underPointer = view.ElementsAt(position);
    Node* downNode = FindHandler<IPointerDownHandler>(hit);
    event.pressHandler = downNode;
    Execute<IPointerDownHandler>(downNode, event, [](auto& h, auto& e) { h.OnPointerDown(e); });

    // A node with only a click handler holds the press too, though it gets no pointer down.
    pointer.pressHandler = downNode ? downNode : FindHandler<IPointerClickHandler>(hit);
    pointer.dragHandler = FindHandler<IDragHandler>(hit);
    if (pointer.dragHandler) {
        // The event was made before these nodes were known, so they are filled in by hand for the
        // potential-drag handlers.
        event.pressHandler = pointer.pressHandler;
        event.dragHandler = pointer.dragHandler;
        Execute<IInitializePotentialDragHandler>(pointer.dragHandler, event,
                                                 [](auto& h, auto& e) { h.OnInitializePotentialDrag(e); });
        pointer.useDragThreshold = event.useDragThreshold;
    }
    // Stored only after the handlers have run, so during them IsPointerDown is still false for
    // this id.
    _pointers[id] = pointer;
}

void EventSystem::Move(int id, glm::vec2 position, const View& view)
{
    auto live = _pointers.find(id);
    if (live == _pointers.end())
        return;
    const glm::vec2 delta = position - live->second.position;
    // A report without movement sends no drag, even while a drag is under way.
    if (delta == glm::vec2(0.0f))
        return;
    live->second.position = position;
    Validate(live->second, view);
    Node* const current = view.Raycast(position);
    // Handlers may end or start pointers: the pointer is looked up again after each call.
    auto still = [&]() -> Pointer* {
        auto it = _pointers.find(id);
        return it == _pointers.end() ? nullptr : &it->second;
    };

    // Not null here: no handler has run since the lookup at the top.
    Pointer* pointer = still();
    if (pointer->dragHandler && !pointer->dragging) {
        const glm::vec2 moved = position - pointer->pressPosition;
        // Compares squares to avoid a root. With the threshold at 10, a move of (6, 8) gives 100
        // >= 100 and starts the drag.
        const bool farEnough = glm::dot(moved, moved) >= _dragThreshold * _dragThreshold;
        if (!pointer->useDragThreshold || farEnough) {
            pointer->dragging = true;
            PointerEvent begin = MakeEvent(id, *pointer, delta);
            begin.currentElement = current;
            Execute<IBeginDragHandler>(pointer->dragHandler, begin, [](auto& h, auto& e) { h.OnBeginDrag(e); });
            if (!(pointer = still()))
                return;
            // When one node holds both press and drag it keeps the press, so a click can still
            // follow the drag. Otherwise the press is let go now.
            if (pointer->pressHandler && pointer->pressHandler != pointer->dragHandler) {
                Node* const pressed = pointer->pressHandler;
                // Cleared before the call so that the later release sends this node no second
                // pointer up and no click. The event gets the node back by hand below.
                pointer->pressHandler = nullptr;
                pointer->eligibleForClick = false;
                PointerEvent up = MakeEvent(id, *pointer, delta);
                up.pressHandler = pressed;
                up.currentElement = current;
                Execute<IPointerUpHandler>(pressed, up, [](auto& h, auto& e) { h.OnPointerUp(e); });
                if (!(pointer = still()))
                    return;
            }
        }
    }
    if (pointer->dragging && pointer->dragHandler) {
        // The begin drag or pointer up handlers may have hidden the drag node. The first drag
        // follows its begin within the same report, with the same delta.
        Validate(*pointer, view);
        PointerEvent drag = MakeEvent(id, *pointer, delta);
        drag.currentElement = current;
        Execute<IDragHandler>(pointer->dragHandler, drag, [](auto& h, auto& e) { h.OnDrag(e); });
    }
}

void EventSystem::Release(int id, glm::vec2 position, const View& view)
{
    auto it = _pointers.find(id);
    if (it == _pointers.end())
        return;
    // Brings a drag to its final position before it ends. It returns at once when the position has
    // not changed.
    Move(id, position, view);
    // A handler may have pressed or released pointers meanwhile: look the pointer up again.
    it = _pointers.find(id);
    if (it == _pointers.end())
        return;
    // Works on a copy with the entry already gone, so handlers see the pointer as up and may press
    // the same id again.
    Pointer pointer = it->second;
    _pointers.erase(it);
    Validate(pointer, view);

    Node* current = view.Raycast(position);
    PointerEvent event = MakeEvent(id, pointer, {});
    event.currentElement = current;
    Execute<IPointerUpHandler>(pointer.pressHandler, event, [](auto& h, auto& e) { h.OnPointerUp(e); });

    Node* clickNode = FindHandler<IPointerClickHandler>(current);
    // The click needs the node found under the release to be the one that holds the press. If a
    // child took the press with a down handler only and its parent handles clicks, the two differ
    // and no click is sent.
    if (pointer.pressHandler && pointer.pressHandler == clickNode && pointer.eligibleForClick) {
        event.underPointer = view.ElementsAt(position);
        Execute<IPointerClickHandler>(clickNode, event, [](auto& h, auto& e) { h.OnPointerClick(e); });
    }
    if (pointer.dragging && pointer.dragHandler) {
        // A click handler may have hidden the drag node.
        Validate(pointer, view);
        event.underPointer.clear();
        Execute<IEndDragHandler>(pointer.dragHandler, event, [](auto& h, auto& e) { h.OnEndDrag(e); });
    }
}

void EventSystem::End(int id, Pointer& live, const View& view)
{
    // `live` refers to the map entry erased on the next line, so it has to be copied first.
    Pointer pointer = live;
    _pointers.erase(id);
    Validate(pointer, view);
    PointerEvent event = MakeEvent(id, pointer, {});
    event.eligibleForClick = false;
    Execute<IPointerUpHandler>(pointer.pressHandler, event, [](auto& h, auto& e) { h.OnPointerUp(e); });
    if (pointer.dragging && pointer.dragHandler)
        Execute<IEndDragHandler>(pointer.dragHandler, event, [](auto& h, auto& e) { h.OnEndDrag(e); });
}

void EventSystem::CancelAll()
{
    if (_pointers.empty())
        return;
    const View view = TakeView();
    while (!_pointers.empty()) {
        // Takes the first entry afresh each round, because End erases it and handlers may change
        // the map as well.
        auto it = _pointers.begin();
        End(it->first, it->second, view);
    }
}

void EventSystem::Dispatch(const KeyInput& input)
{
    // Releases update only the keyboard state; text handlers get key presses alone.
    if (!input.down) {
        _keyboard.Apply(input);
        return;
    }
    // The list is gathered before any handler runs, so each field focused at this moment gets the
    // key even if an earlier one changes the focus.
    const std::vector<ITextInputHandler*> focused = FocusedText(TakeView());
    _keyboard.Apply(input, !focused.empty());
    for (ITextInputHandler* text : focused)
        text->OnKey(input);
}

void EventSystem::Dispatch(const TextInput& input)
{
    _keyboard.Apply(input);
    for (ITextInputHandler* text : FocusedText(TakeView()))
        text->OnTextInput(input.Text());
}

} // namespace quadlo::engine::ui
