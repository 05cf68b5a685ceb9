/*
 * Looks up cube and stage names by id and checks both ends of each range.
 */
#include "ui/LocaController.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

TEST(LocaController, NamesSkinsAndStagesByIdAndAnIdWithoutANameIsUnknown)
{
    struct Case {
        int id;
        const char* cube;
        const char* stage;
    };
    // The ranges differ: the last cube is 35, the last stage 17. Stage 17 reads "Arena 18", so the
    // number shown counts from one.
    const Case cases[] = {
        {-1, "Unknown", "Unknown"}, {0, "Black Hole", "Air & Sky"}, {3, "Grey", "Sand & Coconuts"},
        {17, "Apple", "Arena 18"},  {18, "Burger", "Unknown"},      {26, "Tomatoe", "Unknown"},
        {35, "Helmet", "Unknown"},  {36, "Unknown", "Unknown"},
    };
    const LocaController names;
    for (const auto& c : cases) {
        EXPECT_EQ(names.GetCubeName(c.id), c.cube) << c.id;
        EXPECT_EQ(names.GetStageName(c.id), c.stage) << c.id;
    }
}

} // namespace
} // namespace quadlo::ui
