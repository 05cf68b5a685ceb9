/*
 * Checks how scenes are registered under a name and then built from it. A build creates a fresh
 * scene, names it after its entry and hands it to the registered function, which fills in the
 * nodes. Names that cannot be used are answered with exceptions.
 */
#include "engine/SceneRegistry.h"

#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quadlo::engine {
namespace {

TEST(SceneRegistry, BuildsANewSceneFromItsFunctionEachTime)
{
    SceneRegistry registry;
    int builds = 0;
    registry.Register(
        "MainMenu",
        [&builds](Scene& scene) {
            ++builds;
            scene.Root().AddChild("Canvas").AddChild("Play");
        },
        nullptr);
    // A null build function is accepted: the scene then has its name and a root without children.
    registry.Register("Empty", nullptr, nullptr);

    auto first = registry.Build("MainMenu");
    auto second = registry.Build("MainMenu");
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(first->Name(), "MainMenu");
    EXPECT_NE(first->Find("Canvas/Play"), nullptr);
    EXPECT_NE(&first->Root(), &second->Root());

    auto empty = registry.Build("Empty");
    EXPECT_EQ(empty->Name(), "Empty");
    EXPECT_TRUE(empty->Root().Children().empty());
    // Registration order, not alphabetical order, which would put Empty first.
    EXPECT_EQ(registry.Names(), (std::vector<std::string>{"MainMenu", "Empty"}));
    EXPECT_TRUE(registry.Has("Empty"));
    EXPECT_FALSE(registry.Has("empty"));
}

TEST(SceneRegistry, RefusesDuplicateEmptyAndUnknownNames)
{
    SceneRegistry registry;
    registry.Register("Loading", nullptr, nullptr);
    EXPECT_THROW(registry.Register("Loading", nullptr, nullptr), std::invalid_argument);
    EXPECT_THROW(registry.Register("", nullptr, nullptr), std::invalid_argument);
    // Caught by hand because the message is checked too: it has to quote the name that was asked
    // for.
    try {
        registry.Build("Nowhere");
        FAIL() << "built an unknown scene";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("'Nowhere'"), std::string::npos);
    }
}

} // namespace
} // namespace quadlo::engine
