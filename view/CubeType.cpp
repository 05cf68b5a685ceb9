/*
 * Switches a cube's look by finding the skin models by path and toggling which is active; SetType
 * remembers the requested id to skip repeated work.
 */
#include "view/CubeType.h"

#include "engine/Node.h"

namespace quadlo::view {

void CubeType::SetType(int t)
{
    if (t == _lastType)
        return;
    ActivateRightCube(t);
    _lastType = t;
}

void CubeType::ActivateRightCube(int t)
{
    const int count = static_cast<int>(types.size());
    // With three models, t = 7 shows model 0, while LastType reports 7 after SetType.
    const int shown = t >= 0 && t < count && TypeNode(t) ? t : 0;
    for (int i = 0; i < count; ++i)
        if (engine::Node* model = TypeNode(i))
            model->SetActive(i == shown);
}

void CubeType::SetActive(bool active)
{
    GetNode().SetActive(active);
}

engine::Node* CubeType::TypeNode(int t) const
{
    if (t < 0 || t >= static_cast<int>(types.size()))
        return nullptr;
    return GetNode().Find(types[static_cast<std::size_t>(t)]);
}

} // namespace quadlo::view
