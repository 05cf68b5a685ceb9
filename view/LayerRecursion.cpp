/*
 * Copies the node's layer to its descendants, depth first, once at Start; children added later
 * keep their own layer.
 */
#include "view/LayerRecursion.h"

#include "engine/Node.h"

#include <cstdint>

namespace quadlo::view {
namespace {

void SetLayer(engine::Node& node, std::uint32_t layer)
{
    for (const auto& child : node.Children()) {
        child->SetLayer(layer);
        SetLayer(*child, layer);
    }
}

} // namespace

void LayerRecursion::Start()
{
    SetLayer(GetNode(), GetNode().Layer());
}

} // namespace quadlo::view
