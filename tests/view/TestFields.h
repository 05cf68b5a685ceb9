#pragma once

#include "engine/Node.h"
#include "engine/Time.h"
#include "tests/view/FieldSceneFixture.h"
#include "view/BaseField.h"
#include "view/StageLoader.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace quadlo::view::fixtures {

// A driven clock one frame of `seconds` after its start.
inline engine::Time Frame(double seconds)
{
    auto time = engine::Time::Driven();
    time.BeginFrame();
    time.Advance(seconds);
    time.BeginFrame();
    return time;
}

inline bool SameTurn(const glm::quat& a, const glm::quat& b)
{
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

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

// The camera of the scene's current field.
inline engine::Node& CameraOf(FieldScene& s)
{
    return *s.Loader().Field()->Find("MainCamera");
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
