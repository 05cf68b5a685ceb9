#pragma once

#include "engine/Component.h"
#include "engine/ui/Element.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

// The root of a UI tree: the screen-filling rect the elements below it are laid out in.
// The layout is authored for a reference size (a portrait phone, 1080 x 1920) and scaled to
// the screen: the scale factor goes from the width's ratio (Match 0) to the height's (Match 1),
// interpolated in log space, and the canvas is the screen divided by it, so with Match 0 a
// canvas is 1080 units wide and as tall as the screen's shape asks. It is never shorter than
// the reference: a screen wider than the reference's shape fits the height instead.
class Canvas : public ClonableComponent<Canvas> {
public:
    inline static const glm::vec2 DefaultReferenceSize{1080.0f, 1920.0f};

    // One shown element in drawing order, with its rects in screen pixels.
    struct Item {
        Node* node = nullptr;
        Element* element = nullptr;
        Rect screenRect;
        Rect screenClip; // what the clipping ancestors leave visible
        glm::vec2 scale{1.0f}; // canvas units to pixels here (canvas scale x node scales)
        int depth = 0; // 0 for the canvas's direct children
        // Turn of the node and its ancestors about the screen's normal (degrees, counter-
        // clockwise): drawn about the pivot, children turning with it. Hit tests ignore it.
        float rotation = 0;
        glm::vec2 pivot{0.0f}; // screen pixels; the point the turns of this item are about
    };

    glm::vec2 ReferenceSize() const { return _referenceSize; }
    void SetReferenceSize(glm::vec2 size) { _referenceSize = size; }
    float Match() const { return _match; }
    void SetMatch(float match) { _match = match; }

    // The screen in pixels and its safe area (pixels from the bottom left); the presentation
    // sets them from the device every frame. Until then: the reference size, all safe.
    glm::vec2 ScreenSize() const { return _screenSize; }
    Rect SafeAreaPixels() const { return _safeArea; }
    void SetScreen(glm::vec2 size, Rect safeAreaPixels);
    void SetScreen(glm::vec2 size) { SetScreen(size, {{0.0f, 0.0f}, size}); }

    float ScaleFactor() const;
    glm::vec2 Size() const; // canvas units
    Rect SafeArea() const; // canvas units
    Element::Layout RootLayout() const;

    // Canvases draw and take input in ascending sort order (ties: scene order).
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Shown elements, parents before children, siblings in child order (the draw order).
    // With `shown`, also every shown node of the canvas (elements, plain nodes, the canvas's own).
    std::vector<Item> DrawList(std::vector<const Node*>* shown = nullptr) const;
    // The topmost hit target whose clipped rect holds the screen point, or null.
    Node* Raycast(glm::vec2 screen) const { return Raycast(DrawList(), screen); }
    // Every shown element whose clipped rect holds the screen point, topmost first.
    std::vector<Node*> ElementsAt(glm::vec2 screen) const { return ElementsAt(DrawList(), screen); }
    // The same over a draw list taken before.
    static Node* Raycast(const std::vector<Item>& items, glm::vec2 screen);
    static std::vector<Node*> ElementsAt(const std::vector<Item>& items, glm::vec2 screen);

private:
    glm::vec2 _referenceSize = DefaultReferenceSize;
    float _match = 0.0f;
    glm::vec2 _screenSize = DefaultReferenceSize;
    Rect _safeArea{{0.0f, 0.0f}, DefaultReferenceSize};
    int _sortOrder = 0;
};

} // namespace quadlo::engine::ui
