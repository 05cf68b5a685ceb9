#pragma once

#include "engine/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/PointerEvent.h"

#include <glm/vec2.hpp>

#include <map>
#include <unordered_set>
#include <vector>

namespace quadlo::engine {
class Node;
class Time;
} // namespace quadlo::engine

namespace quadlo::engine::ui {

// Turns raw pointer reports into the UI's pointer events, per pointer id, and keeps the
// keyboard state. Canvases are found below the roots it is given (the shown scenes).
//
// A press goes to the nearest node (from the topmost hit target up) with a down handler,
// else to the nearest with a click handler: that node holds the press. The nearest node with
// a drag handler holds the potential drag. Once the pointer has moved DragThreshold pixels
// from the press (at once when a potential-drag handler cleared useDragThreshold), the drag
// begins: begin drag and drag go to the drag node, and a press held by another node is let
// go (pointer up, no click), so a button inside a scroll area does not click after scrolling.
// On release: pointer up to the press node, then a click when the release lands on the same
// click handler and the press was not let go (`dragging` tells whether a drag preceded it),
// then end drag. A release away from the last position moves the pointer there first. A
// cancel, a new press of the same id or a lost window focus ends a pointer without a click.
// Nodes that are hidden or destroyed meanwhile receive nothing more. The roots must be scene
// roots (whose nodes are removed only between frames). Main thread only.
class EventSystem {
public:
    explicit EventSystem(const Time& time);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The subtrees searched for canvases, in scene order; nodes must outlive their use here.
    // The canvases are looked up once per frame (at the first need after BeginFrame).
    void SetRoots(std::vector<Node*> roots);

    Keyboard& Keys() { return _keyboard; }
    const Keyboard& Keys() const { return _keyboard; }

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // Starts a frame's input: the keyboard's edges and typed text of the last frame end.
    void BeginFrame();
    // Takes one platform event: input goes to the UI, a lost focus ends pointers and keys.
    void Process(const PlatformEvent& event);
    void Dispatch(const PointerInput& input);
    void Dispatch(const KeyInput& input);
    void Dispatch(const TextInput& input);
    // Ends every pointer without clicks (end drag still reaches the drag handlers).
    void CancelAll();

    // A shown text field has the keyboard focus (a platform opens its on-screen keyboard or IME).
    bool IsTextInputActive() const { return !FocusedText(TakeView()).empty(); }

    bool IsPointerDown(int pointerId) const;
    std::vector<int> PointersDown() const;

    // Shown canvases in draw order (ascending sort order, ties in scene order).
    std::vector<Canvas*> Canvases() const;
    // The topmost hit target under the screen point across all canvases, or null.
    Node* Raycast(glm::vec2 screen) const;
    // Every shown element under the screen point, topmost canvas and element first.
    std::vector<Node*> ElementsAt(glm::vec2 screen) const;

private:
    struct Pointer {
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        double pressTime = 0;
        Node* pressedElement = nullptr;
        Node* pressHandler = nullptr;
        Node* dragHandler = nullptr;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
    };

    // What the canvases show at the start of one input event: taken once per event.
    struct View {
        std::vector<std::vector<Canvas::Item>> items; // per canvas, in draw order
        std::unordered_set<const Node*> shown;
        Node* Raycast(glm::vec2 screen) const;
        std::vector<Node*> ElementsAt(glm::vec2 screen) const;
    };
    View TakeView() const;

    void Press(int id, glm::vec2 position, const View& view);
    void Move(int id, glm::vec2 position, const View& view);
    void Release(int id, glm::vec2 position, const View& view);
    void End(int id, Pointer& pointer, const View& view);
    PointerEvent MakeEvent(int id, const Pointer& pointer, glm::vec2 delta) const;
    // Forgets nodes of the pointer that the view does not show or that handlers hid since.
    static void Validate(Pointer& pointer, const View& view);
    void UnfocusTextOutside(Node* pressed, const View& view);
    static std::vector<class ITextInputHandler*> FocusedText(const View& view);

    const Time& _time;
    std::vector<Node*> _roots;
    mutable std::vector<Canvas*> _canvases;
    mutable bool _canvasesFound = false;
    Keyboard _keyboard;
    float _dragThreshold = 10.0f;
    std::map<int, Pointer> _pointers;
};

} // namespace quadlo::engine::ui
