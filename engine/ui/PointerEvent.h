#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

// What a pointer handler learns about one pointer event. Positions and deltas are screen
// pixels from the bottom-left corner, y up. The node pointers are valid during the call.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};
    double time = 0; // frame clock when the event was dispatched
    double pressTime = 0; // frame clock of the press
    Node* pressedElement = nullptr; // the element under the press (topmost hit target), or null
    Node* currentElement = nullptr; // the element under the pointer now, or null
    Node* pressHandler = nullptr; // the node that took the press, null once a drag took it over
    Node* dragHandler = nullptr; // the node that takes the drag notifications, or null
    bool dragging = false; // a drag began since the press; set on the click that ends one
    bool eligibleForClick = false;
    // Set by a potential-drag handler to begin dragging at the first movement (sliders).
    bool useDragThreshold = true;
    // Every shown element whose rect holds the position, topmost first (down and click only).
    std::vector<Node*> underPointer;
    // Handlers mark an event they have acted on; the mark is cleared for every new event.
    bool used = false;
    void Use() { used = true; }
};

// Handler interfaces, implemented by components of UI elements. An event goes to the nearest
// node, from the element under the pointer up through its ancestors, that has a component
// implementing the interface, and to every such component of that node in component order.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};
// Told at the press that a drag may follow (the potential drag).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& event) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};
// The node found for IDragHandler receives the whole drag (potential, begin, drag, end).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};

} // namespace quadlo::engine::ui
