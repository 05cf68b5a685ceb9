/*
 * Turns the node tree below a canvas into a flat list of screen rects in drawing order and answers
 * hit tests from that list. Layout runs from the root down in canvas units, and the scale factor
 * converts to pixels as each item is written. Hit tests read the list backwards, so what is drawn
 * last is found first. A list is a snapshot with raw node and element pointers, so it must not be
 * used after the nodes are gone.
 */
#include "engine/ui/Canvas.h"

#include "engine/Node.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace quadlo::engine::ui {
namespace {

// Holds what stays the same through the recursion; both lists belong to the caller, and shown may
// be null.
struct Walker {
    float screenScale;
    std::vector<Canvas::Item>& out;
    std::vector<const Node*>* shown;

    void Walk(const Node& node, const Element::Layout& parent, const Rect& clip, int depth, float rotation = 0,
              glm::vec2 pivot = {})
    {
        for (const auto& child : node.Children()) {
            // Skipping a child drops its whole subtree. A nested canvas is skipped because it lays
            // out and lists its own elements.
            if (!child->ActiveSelf() || child->IsDestroyed() || child->GetComponent<Canvas>())
                continue;
            if (shown)
                shown->push_back(child.get());
            auto* element = child->GetComponent<Element>();
            if (!element) {
                // A node without an element does not take part in layout: its children use the
                // same parent rect and depth, and its own move, scale and turn are not applied.
                Walk(*child, parent, clip, depth, rotation, pivot);
                continue;
            }
            const Element::Layout layout = element->LayoutIn(parent);
            const Rect canvasRect = layout.toCanvas.Apply(layout.rect);
            const Rect screen = Scale(canvasRect);
            const float turn = Roll(*child);
            // A turn of its own turns the item (and its children) about its own pivot.
            const float itemRotation = rotation + turn;
            // An unturned item below a turned one keeps the inherited pivot, so it swings with its
            // ancestor; with no turn at all the centre is used.
            const glm::vec2 itemPivot = turn != 0.0f ? screen.min + screen.Size() * element->Pivot()
                : rotation != 0.0f                   ? pivot
                                                     : screen.Center();
            out.push_back({child.get(), element, screen, Scale(clip), layout.toCanvas.scale * screenScale, depth,
                           itemRotation, itemPivot});
            // The clip is narrowed for the children only: a clipping element's own item still
            // carries the clip it inherited.
            Walk(*child, layout, element->ClipsChildren() ? clip.Intersect(canvasRect) : clip, depth + 1, itemRotation,
                 itemPivot);
        }
    }
    Rect Scale(const Rect& r) const { return {r.min * screenScale, r.max * screenScale}; }
    // The node's turn about its z axis in degrees (a UI node turns only in the screen's plane).
    static float Roll(const Node& node)
    {
        // For a turn by a about z, the quaternion has w = cos(a/2) and z = sin(a/2), hence the
        // doubled atan2: 90 degrees has z = w = 0.707.
        const glm::quat& q = node.LocalRotation();
        return glm::degrees(2.0f * std::atan2(q.z, q.w));
    }
};

} // namespace

void Canvas::SetScreen(glm::vec2 size, Rect safeAreaPixels)
{
    _screenSize = size;
    _safeArea = safeAreaPixels;
}

float Canvas::ScaleFactor() const
{
    // The logarithms need positive ratios, and Size divides by the result.
    if (_screenSize.x <= 0 || _screenSize.y <= 0 || _referenceSize.x <= 0 || _referenceSize.y <= 0)
        return 1.0f;
    // With the default reference, a 2160 x 1920 screen gives byWidth 1 and byHeight 0. At Match 0
    // the minimum is 0, so the factor is 1 and the canvas is 2160 x 1920 units.
    const float byWidth = std::log2(_screenSize.x / _referenceSize.x);
    const float byHeight = std::log2(_screenSize.y / _referenceSize.y);
    // Never shorter than the reference: on a screen wider than the reference's shape (a
    // landscape window) a portrait layout would run off the top and bottom.
    return std::exp2(std::min(byWidth + (byHeight - byWidth) * _match, byHeight));
}

glm::vec2 Canvas::Size() const
{
    return _screenSize / ScaleFactor();
}

Rect Canvas::SafeArea() const
{
    const float s = ScaleFactor();
    return {_safeArea.min / s, _safeArea.max / s};
}

Element::Layout Canvas::RootLayout() const
{
    return {Rect{{0.0f, 0.0f}, Size()}, {}};
}

std::vector<Canvas::Item> Canvas::DrawList(std::vector<const Node*>* shown) const
{
    std::vector<Item> items;
    Node& node = GetNode();
    if (!node.ActiveInHierarchy() || node.IsDestroyed())
        return items;
    if (shown)
        shown->push_back(&node);
    const float scale = ScaleFactor();
    const Element::Layout root = RootLayout();
    const Rect full = root.rect;
    // An element on the canvas's own node fills the whole canvas whatever its anchors say, as in
    // Element::ComputeLayout.
    if (auto* own = node.GetComponent<Element>())
        items.push_back({&node,
                         own,
                         {full.min * scale, full.max * scale},
                         {full.min * scale, full.max * scale},
                         glm::vec2(scale),
                         0});
    Walker{scale, items, shown}.Walk(node, root, full, 0);
    return items;
}

Node* Canvas::Raycast(const std::vector<Item>& items, glm::vec2 screen)
{
    // An element that is no hit target does not block the point; the search goes on to what lies
    // beneath it.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->screenRect.Contains(screen) && it->screenClip.Contains(screen) && it->element->IsHitTarget())
            return it->node;
    return nullptr;
}

std::vector<Node*> Canvas::ElementsAt(const std::vector<Item>& items, glm::vec2 screen)
{
    std::vector<Node*> found;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->screenRect.Contains(screen) && it->screenClip.Contains(screen))
            found.push_back(it->node);
    return found;
}

} // namespace quadlo::engine::ui
