#pragma once

#include "engine/Component.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace quadlo::engine::ui {

class Canvas;

// Makes its node an element of the UI tree: a rect laid out inside the parent element's rect
// (or the canvas) by anchors and offsets, in canvas units (the reference layout's pixels,
// origin bottom left, y up). The element's name, visibility, parent and children are its
// node's: a hidden node hides its subtree, which then gets neither updates nor input.
//
// Layout: min corner = parent.min + anchorMin * parent.size + offsetMin, max corner =
// parent.min + anchorMax * parent.size + offsetMax. The node's local position (x, y) then
// moves the element and its local scale (x, y) scales it about its pivot, children included,
// so clips and tweens can move and scale UI like any node. A turn about the node's z axis is
// drawn (spinners, a shaking chest) but leaves layout and hit testing alone.
// Nodes without an Element inside the tree are transparent groups for layout.
class Element : public ClonableComponent<Element> {
public:
    // The rect of this element and how its rect space maps to canvas units.
    struct Layout {
        Rect rect; // in the parent's rect space (before this node's move and scale)
        Affine2 toCanvas; // maps this element's rect space (that of `rect`) to canvas units
    };

    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 OffsetMin() const { return _offsetMin; }
    glm::vec2 OffsetMax() const { return _offsetMax; }
    glm::vec2 Pivot() const { return _pivot; }
    Element& SetAnchors(glm::vec2 min, glm::vec2 max);
    Element& SetOffsets(glm::vec2 min, glm::vec2 max);
    Element& SetPivot(glm::vec2 pivot);

    // Fills the parent, inset by the margins (canvas units).
    Element& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A box of `size` whose pivot lies `position` away from the point `anchor` (0..1) of the
    // parent's rect: Place({0.5f, 0}, {0, 100}, {400, 120}) centres a bar 100 units above the bottom.
    Element& Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
    // The pivot's distance from the anchors' reference point; setting it moves the element.
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    // offsetMax - offsetMin: the size for point anchors, the growth beyond the anchors otherwise.
    glm::vec2 SizeDelta() const { return _offsetMax - _offsetMin; }
    void SetSizeDelta(glm::vec2 sizeDelta);

    const std::string& Name() const;
    bool IsShown() const; // the node and all its ancestors are active
    void SetShown(bool shown); // the node's active flag

    // Hit targets take pointer events; an element is one when flagged here or when it shows
    // an Image that is a raycast target. Containers are not, so they let touches through.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    bool IsHitTarget() const;
    // Children are cut to this rect for drawing and hit testing (scroll areas, pagers).
    bool ClipsChildren() const { return _clipsChildren; }
    void SetClipsChildren(bool clips) { _clipsChildren = clips; }

    // The nearest element above this one, or null under the canvas.
    Element* ParentElement() const;
    // The nearest elements below this one (through element-less nodes), in child order.
    std::vector<Element*> ChildElements() const;
    // The canvas this element is laid out in, or null for a detached tree (which lays out
    // in a canvas of the reference size).
    Canvas* GetCanvas() const;

    // Computed from the tree at each call.
    Layout ComputeLayout() const;
    Layout LayoutIn(const Layout& parent) const;
    Rect LocalRect() const { return ComputeLayout().rect; }
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // A screen point (pixels) in this element's rect space, the space of LocalRect.
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    glm::vec2 ScreenDeltaToLocal(glm::vec2 delta) const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;

private:
    float ScreenScale() const;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _offsetMin{-50.0f, -50.0f};
    glm::vec2 _offsetMax{50.0f, 50.0f};
    glm::vec2 _pivot{0.5f, 0.5f};
    bool _raycastTarget = false;
    bool _clipsChildren = false;
};

} // namespace quadlo::engine::ui
