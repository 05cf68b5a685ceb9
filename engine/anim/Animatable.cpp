#include "engine/anim/Animatable.h"

#include "engine/Node.h"

#include <vector>

namespace quadlo::engine::anim {
namespace {

void Collect(Node& node, std::vector<IAnimated*>& out)
{
    if (!node.ActiveSelf() || node.IsDestroyed())
        return;
    for (const auto& component : node.Components())
        if (auto* animated = dynamic_cast<IAnimated*>(component.get()))
            out.push_back(animated);
    for (const auto& child : node.Children())
        Collect(*child, out);
}

} // namespace

void AnimateTree(Node& root, const Time& time)
{
    if (!root.ActiveInHierarchy())
        return;
    std::vector<IAnimated*> animated;
    Collect(root, animated);
    // A handler run by one of them may hide or destroy another: check again before each.
    for (IAnimated* each : animated) {
        const Node& node = dynamic_cast<Component*>(each)->GetNode();
        if (node.ActiveInHierarchy() && !node.IsDestroyed())
            each->Animate(time);
    }
}

} // namespace quadlo::engine::anim
