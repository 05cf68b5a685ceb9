/*
 * Turns numeric ids into display names through two fixed tables in which the position is the id.
 * Both getters share NameOf, which answers UnknownName for ids outside the table.
 */
#include "ui/LocaController.h"

#include <array>
#include <string_view>

namespace quadlo::ui {
namespace {

// The order is the contract: inserting or moving an entry renames every skin after it. "Rock", for
// example, is id 9.
constexpr std::array<std::string_view, 36> CubeNames = {
    "Black Hole", "Cheese", "Blue",       "Grey",   "Green",    "Orange", "Red",       "Yellow",    "Cow",
    "Rock",       "Magic2", "Magic Cube", "Saturn", "Sun",      "Box",    "Pig",       "Tesseract", "Apple",
    "Burger",     "Sushi",  "Goldfish",   "Cat",    "Ice Cube", "Die",    "8 Ball",    "Foot Cube", "Tomatoe",
    "Elephant",   "Cactus", "Alarm",      "Castle", "Tooth",    "Book",   "Goldwagon", "K.O.",      "Helmet",
};

constexpr std::array<std::string_view, 18> StageNames = {
    "Air & Sky", "Milk & Honey", "Ice & Snow", "Sand & Coconuts", "Heat & Dust", "Desert",
    "Balloons",  "Galaxy",       "Crystals",   "Arena 10",        "Arena 11",    "Arena 12",
    "Arena 13",  "Arena 14",     "Arena 15",   "Arena 16",        "Volcano",     "Arena 18",
};

// Valid ids run from 0 to N - 1. With the 18 stages, 17 gives "Arena 18", while 18 and -1 give the
// unknown name.
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= N)
        return LocaController::UnknownName;
    return std::string(names[static_cast<std::size_t>(id)]);
}

} // namespace

std::string LocaController::GetCubeName(int id) const
{
    return NameOf(CubeNames, id);
}

std::string LocaController::GetStageName(int id) const
{
    return NameOf(StageNames, id);
}

} // namespace quadlo::ui
