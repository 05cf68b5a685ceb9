/*
 * Checks how `UIFlag` picks a picture for a country code: the case of the letters does not matter,
 * the whole code must match, and whatever finds no picture gets the fallback.
 */
#include "ui/UIFlag.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace quadlo::ui {
namespace {

TEST(UIFlag, ShowsThePictureOfTheLowerCaseCodeOrTheFallback)
{
    engine::Node node("Flag");
    auto& image = node.AddComponent<engine::ui::Image>();
    auto& flag = node.AddComponent<UIFlag>();
    flag.target = &image;
    flag.fallback = {"unknown"};
    // Two pictures share the name "de" and differ in size, so the size tells which one was taken.
    flag.flags = {{"at"}, {"de"}, {"de", {2, 1}}, {"us"}};
    struct Case {
        const char* country;
        const char* shown;
    };
    // "deu" begins with a known code and must still not pass for "de".
    const Case cases[] = {{"DE", "de"},      {"de", "de"},       {"Us", "us"}, {"", "unknown"},
                          {"XX", "unknown"}, {"deu", "unknown"}, {"at", "at"}};
    for (const auto& c : cases) {
        flag.SetFlag(c.country);
        EXPECT_EQ(image.Picture().name, c.shown) << c.country;
    }
    flag.SetFlag("DE");
    EXPECT_EQ(image.Picture().size, glm::vec2(1, 1)) << "the first picture of that name";
}

TEST(UIFlag, FindsPicturesNamedInTheFlagFolderByTheirCode)
{
    engine::Node node("Flag");
    auto& image = node.AddComponent<engine::ui::Image>();
    auto& flag = node.AddComponent<UIFlag>();
    flag.target = &image;
    flag.fallback = {"flag/unknown"};
    flag.flags = {{"flag/DE"}, {"flag/US"}, {"flag/USA"}};
    struct Case {
        const char* country;
        const char* shown;
    };
    // Only the full name after the folder counts: "S" ends "flag/US" and "flag" is the folder
    // itself, yet both get the fallback, while "usa" finds "flag/USA" and not "flag/US".
    const Case cases[] = {{"de", "flag/DE"},     {"US", "flag/US"},   {"flag", "flag/unknown"},
                          {"S", "flag/unknown"}, {"usa", "flag/USA"}, {"", "flag/unknown"}};
    for (const auto& c : cases) {
        flag.SetFlag(c.country);
        EXPECT_EQ(image.Picture().name, c.shown) << c.country;
    }
}

} // namespace
} // namespace quadlo::ui
