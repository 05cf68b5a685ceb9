#pragma once

#include <string>

namespace quadlo::engine {
class Node;
}

namespace quadlo::view {

// Makes the game's authored objects (a stage's field) by name under a parent, with every view
// in them given its collaborators, as the container gives them to the objects of a scene.
// Main thread only.
class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    // Throws std::out_of_range naming an object the game has no template of.
    virtual engine::Node& Create(const std::string& name, engine::Node& parent) = 0;
};

} // namespace quadlo::view
