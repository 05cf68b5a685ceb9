/*
 * Walks the active children with a cursor measured from the leading edge, pins each one there by
 * anchors and offsets, and can size the parent from where the cursor ends.
 */
#include "engine/ui/StackLayout.h"

#include "engine/Node.h"
#include "engine/ui/Element.h"

namespace quadlo::engine::ui {

void StackLayout::Apply()
{
    auto* own = GetNode().GetComponent<Element>();
    if (!own)
        return;
    const bool vertical = _direction == StackDirection::TopToBottom;
    float cursor = vertical ? _padding.top : _padding.left;
    bool any = false;
    for (Element* child : own->ChildElements()) {
        if (!child->GetNode().ActiveSelf())
            continue;
        const float length = vertical ? child->LocalRect().Height() : child->LocalRect().Width();
        if (vertical) {
            child->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            // Offsets run down from the top edge, hence the minus signs: top padding 10, spacing 5
            // and heights 30 and 20 give -40 to -10, then -65 to -45.
            child->SetOffsets({_padding.left, -cursor - length}, {-_padding.right, -cursor});
        } else {
            child->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
            child->SetOffsets({cursor, _padding.bottom}, {cursor + length, -_padding.top});
        }
        cursor += length + _spacing;
        any = true;
    }
    if (!_fitContent)
        return;
    // Takes off the gap added after the last child.
    if (any)
        cursor -= _spacing;
    cursor += vertical ? _padding.bottom : _padding.right;
    glm::vec2 size = own->SizeDelta();
    (vertical ? size.y : size.x) = cursor;
    own->SetSizeDelta(size);
}

} // namespace quadlo::engine::ui
