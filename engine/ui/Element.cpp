/*
 * Works out where an element sits from its anchors, offsets and pivot, and converts points between
 * the screen and its layout units. A layout is computed on demand: the calls climb to the canvas,
 * then LayoutIn is applied on the way back down. Nothing is cached here, so a changed ancestor
 * shows at the next call, and each call walks the chain again. The rect leaves out the node's own
 * move and scale, which travel separately in toCanvas and so reach the children too.
 */
#include "engine/ui/Element.h"

#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace quadlo::engine::ui {
namespace {

// The element or canvas that lays out the nodes below `node`; null at neither.
struct LayoutParent {
    // At most one of the two is set.
    const Element* element = nullptr;
    const Canvas* canvas = nullptr;
};

LayoutParent FindLayoutParent(const Node& node)
{
    for (const Node* up = node.Parent(); up; up = up->Parent()) {
        // The canvas is tested first: on a node that has both, the children are laid out in the
        // canvas's root rect.
        if (const auto* canvas = up->GetComponent<Canvas>())
            return {nullptr, canvas};
        if (const auto* element = up->GetComponent<Element>())
            return {element, nullptr};
    }
    return {};
}

void CollectChildElements(const Node& node, std::vector<Element*>& out)
{
    // Each path stops at its first element or at a nested canvas, while plain nodes are looked
    // through. Inactive children are collected too.
    for (const auto& child : node.Children()) {
        if (auto* element = child->GetComponent<Element>())
            out.push_back(element);
        else if (!child->GetComponent<Canvas>())
            CollectChildElements(*child, out);
    }
}

} // namespace

Element& Element::SetAnchors(glm::vec2 min, glm::vec2 max)
{
    _anchorMin = min;
    _anchorMax = max;
    return *this;
}

Element& Element::SetOffsets(glm::vec2 min, glm::vec2 max)
{
    _offsetMin = min;
    _offsetMax = max;
    return *this;
}

Element& Element::SetPivot(glm::vec2 pivot)
{
    _pivot = pivot;
    return *this;
}

Element& Element::Stretch(float left, float bottom, float right, float top)
{
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _offsetMin = {left, bottom};
    // Upper offsets count from the top right anchor, so insets are negated: an inset of 10 on all
    // sides of a 100 x 100 parent spans 10 to 90.
    _offsetMax = {-right, -top};
    return *this;
}

Element& Element::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot)
{
    _anchorMin = anchor;
    _anchorMax = anchor;
    _pivot = pivot;
    // The position is where the pivot lands relative to the anchor. Position (0, 20), size (100,
    // 40) and pivot (0.5, 0) give offsets (-50, 20) and (50, 60).
    _offsetMin = position - pivot * size;
    _offsetMax = _offsetMin + size;
    return *this;
}

glm::vec2 Element::AnchoredPosition() const
{
    return _offsetMin + _pivot * SizeDelta();
}

void Element::SetAnchoredPosition(glm::vec2 position)
{
    // Shifting both offsets equally moves the element without changing its size.
    const glm::vec2 shift = position - AnchoredPosition();
    _offsetMin += shift;
    _offsetMax += shift;
}

void Element::SetSizeDelta(glm::vec2 sizeDelta)
{
    // Read before the offsets change, since it is derived from them; holding it fixed makes the
    // element grow or shrink about its pivot.
    const glm::vec2 position = AnchoredPosition();
    _offsetMin = position - _pivot * sizeDelta;
    _offsetMax = _offsetMin + sizeDelta;
}

const std::string& Element::Name() const
{
    return GetNode().Name();
}

bool Element::IsShown() const
{
    return GetNode().ActiveInHierarchy() && !GetNode().IsDestroyed();
}

void Element::SetShown(bool shown)
{
    GetNode().SetActive(shown);
}

bool Element::IsHitTarget() const
{
    if (_raycastTarget)
        return true;
    const auto* image = GetNode().GetComponent<Image>();
    return image && image->RaycastTarget();
}

Element* Element::ParentElement() const
{
    // An element on a canvas's node is the top of its tree, even when that canvas is nested under
    // other elements.
    if (GetNode().GetComponent<Canvas>())
        return nullptr;
    return const_cast<Element*>(FindLayoutParent(GetNode()).element);
}

std::vector<Element*> Element::ChildElements() const
{
    std::vector<Element*> out;
    CollectChildElements(GetNode(), out);
    return out;
}

Canvas* Element::GetCanvas() const
{
    // The search starts at the element's own node, unlike FindLayoutParent, which starts at its
    // parent.
    for (const Node* node = &GetNode(); node; node = node->Parent())
        if (auto* canvas = node->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

Element::Layout Element::LayoutIn(const Layout& parent) const
{
    const Node& node = GetNode();
    Layout out;
    const glm::vec2 parentSize = parent.rect.Size();
    // In a parent from 0 to 1080, both anchors at 0.5 with offsets -50 and 50 give 490 to 590.
    out.rect.min = parent.rect.min + _anchorMin * parentSize + _offsetMin;
    out.rect.max = parent.rect.min + _anchorMax * parentSize + _offsetMax;
    // The node's own move and scale about the pivot: p -> (p - pivot) * s + pivot + t.
    const glm::vec2 pivotPoint = out.rect.min + _pivot * out.rect.Size();
    const glm::vec2 scale{node.LocalScale().x, node.LocalScale().y};
    const glm::vec2 move{node.LocalPosition().x, node.LocalPosition().y};
    // The offset keeps the pivot in place apart from the move: with pivot 100, scale 2 and move 10
    // it is 100 - 200 + 10 = -90, and the pivot lands at 200 - 90 = 110.
    const Affine2 own{scale, pivotPoint - pivotPoint * scale + move};
    out.toCanvas = parent.toCanvas.Then(own);
    return out;
}

Element::Layout Element::ComputeLayout() const
{
    const Node& node = GetNode();
    if (const auto* canvas = node.GetComponent<Canvas>())
        return canvas->RootLayout();
    const LayoutParent parent = FindLayoutParent(node);
    if (parent.element)
        return LayoutIn(parent.element->ComputeLayout());
    if (parent.canvas)
        return LayoutIn(parent.canvas->RootLayout());
    // With neither a canvas nor an element above, the default reference size stands in as the
    // parent.
    return LayoutIn({Rect{{0.0f, 0.0f}, Canvas::DefaultReferenceSize}, {}});
}

Rect Element::CanvasRect() const
{
    const Layout layout = ComputeLayout();
    return layout.toCanvas.Apply(layout.rect);
}

float Element::ScreenScale() const
{
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

Rect Element::ScreenRect() const
{
    const Rect r = CanvasRect();
    const float s = ScreenScale();
    return {r.min * s, r.max * s};
}

glm::vec2 Element::ScreenToLocal(glm::vec2 screen) const
{
    // Pixels become canvas units first, then the node transforms are undone. The result shares the
    // layout rect's coordinates, so it does not count from the element's own corner.
    return ComputeLayout().toCanvas.Invert(screen / ScreenScale());
}

glm::vec2 Element::ScreenDeltaToLocal(glm::vec2 delta) const
{
    const Affine2 toCanvas = ComputeLayout().toCanvas;
    // A distance has no origin, so only the scale is undone: at screen scale 2 and node scale 1.5,
    // a drag of 30 pixels is 10 units.
    return Affine2{toCanvas.scale, {}}.Invert(delta / ScreenScale());
}

glm::vec2 Element::LocalToScreen(glm::vec2 local) const
{
    return ComputeLayout().toCanvas.Apply(local) * ScreenScale();
}

} // namespace quadlo::engine::ui
