/*
 * Registers builder functions by name and has them build nodes below a parent, checking that
 * builds share no parts and that bad names are refused.
 */
#include "view/ObjectTemplates.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quadlo::view {
namespace {

TEST(ObjectTemplates, EachBuildIsAFreshObjectWhosePartsAreItsOwn)
{
    ObjectTemplates templates;
    templates.Add("field/galaxy", [](engine::Node& root) { root.AddChild("Plates").AddChild("Plate0"); });
    engine::Node parent("Stage");
    engine::Node& first = templates.Build("field/galaxy", parent);
    engine::Node& second = templates.Build("field/galaxy", parent);
    // The node is named after the last part of the template's path: "field/galaxy" gives "galaxy".
    EXPECT_EQ(first.Name(), "galaxy");
    // Both builds carry the same name below one parent, and the lookup by path returns the first.
    EXPECT_EQ(parent.Find("galaxy/Plates/Plate0"), first.Find("Plates/Plate0"));
    EXPECT_NE(first.Find("Plates/Plate0"), second.Find("Plates/Plate0"));
    EXPECT_EQ(parent.Children().size(), 2u);
}

TEST(ObjectTemplates, NamesAreUniqueAndAnUnknownOneIsNamedInTheError)
{
    ObjectTemplates templates;
    // An empty builder is accepted, so the two throws below come from the names alone: one
    // duplicate, one empty.
    templates.Add("a", {});
    EXPECT_THROW(templates.Add("a", {}), std::invalid_argument);
    EXPECT_THROW(templates.Add("", {}), std::invalid_argument);
    EXPECT_EQ(templates.Names(), (std::vector<std::string>{"a"}));
    engine::Node parent("Stage");
    try {
        templates.Build("field/nowhere", parent);
        FAIL() << "built";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("field/nowhere"), std::string::npos);
    }
    // A failed build must not leave a half-made child behind.
    EXPECT_TRUE(parent.Children().empty());
}

} // namespace
} // namespace quadlo::view
