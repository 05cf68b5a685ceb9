#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

// Shows one cube skin of a cube object: of the skin models below the object (one per skin id,
// named by their path from the object so that a copied cube shows its own models), exactly one
// is active. Main thread only.
class CubeType : public engine::ClonableComponent<CubeType> {
public:
    CubeType() = default;
    explicit CubeType(std::vector<std::string> types) : types(std::move(types)) {}

    // Shows skin t unless it is the one shown already.
    void SetType(int t);
    // Activates the model of skin t and deactivates every other one. A skin without a model
    // (an id the catalogue lacks) shows the first model, so a cube never turns invisible.
    void ActivateRightCube(int t);
    void SetActive(bool active);

    // The skin shown now; -1 before the first SetType.
    int LastType() const { return _lastType; }
    // The model of skin t, or null.
    engine::Node* TypeNode(int t) const;

    std::vector<std::string> types; // paths below this object, indexed by skin id

private:
    int _lastType = -1;
};

} // namespace quadlo::view
