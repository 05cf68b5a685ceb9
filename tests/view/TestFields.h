#pragma once

#include "engine/Node.h"
#include "tests/view/FieldSceneFixture.h"
#include "view/BaseField.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace quadlo::view::fixtures {

inline glm::quat Yaw(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// A field whose column c stands on a plate at places[c], turned by yaws[c] degrees (0 if not
// given), below a "Plates" node at `offset`, so world and local places differ.
inline FieldScene::FieldBuild PlatesAt(std::vector<glm::vec3> places, std::vector<float> yaws = {},
                                       glm::vec3 offset = glm::vec3(0.0f), std::vector<int> selectionOrder = {})
{
    return [=](engine::Node& root, const Stage& stage) {
        auto& field = root.AddComponent<BaseField>();
        field.Stage = stage;
        field.selectionOrder = selectionOrder;
        engine::Node& plates = root.AddChild("Plates");
        plates.SetLocalPosition(offset);
        for (std::size_t c = 0; c < places.size(); ++c) {
            engine::Node& plate = plates.AddChild("Plate" + std::to_string(c));
            plate.SetLocalPosition(places[c]);
            plate.SetLocalRotation(Yaw(c < yaws.size() ? yaws[c] : 0.0f));
            field.plates.push_back(&plate);
        }
    };
}

// Plates 3 units apart along x.
inline FieldScene::FieldBuild Row(int columns)
{
    std::vector<glm::vec3> places;
    for (int c = 0; c < columns; ++c)
        places.push_back({3.0f * static_cast<float>(c), 0.0f, 0.0f});
    return PlatesAt(places);
}

} // namespace quadlo::view::fixtures
