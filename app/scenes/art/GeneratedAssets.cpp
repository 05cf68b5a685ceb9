/*
 * Turns an asset name into a picture or mesh by handing it to the module that draws it. A matched
 * prefix is cut off, the rest becomes the module's argument, and the module's answer goes back as
 * it is, even when empty. No result is kept here, so asking twice draws twice. The picture list is
 * built from the same prefixes that the lookup tests, so a changed prefix has to change in both
 * places.
 */
#include "app/scenes/art/GeneratedAssets.h"

#include "app/scenes/art/Backgrounds.h"
#include "app/scenes/art/CubeSkins.h"
#include "app/scenes/art/DecorMeshes.h"
#include "app/scenes/art/Emojis.h"
#include "app/scenes/art/FieldMeshes.h"
#include "app/scenes/art/Flags.h"
#include "app/scenes/art/InterfacePictures.h"

namespace quadlo::app::scenes::art {
namespace {

// The rest of `name` after `prefix`, or nothing when it does not start so.
std::optional<std::string_view> After(std::string_view name, std::string_view prefix)
{
    // The <= also turns down a bare prefix: "flag/" on its own gives nothing, so the rest that is
    // handed on has at least one character.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return name.substr(prefix.size());
}

} // namespace

std::optional<engine::render::Image> GeneratedAssets::Picture(std::string_view name)
{
    if (const auto skin = After(name, "cube/"))
        return skins::Picture(*skin);
    if (const auto stage = After(name, "background/"))
        return backgrounds::Picture(*stage);
    if (const auto stage = After(name, "preview/"))
        return backgrounds::Preview(*stage);
    if (const auto code = After(name, "flag/"))
        return flags::Picture(*code);
    if (const auto emoji = After(name, "emoji/"))
        return emojis::Picture(*emoji);
    // Takes the whole name, prefix included, because its table is keyed by names such as
    // "ui/button".
    return uipictures::Picture(name);
}

std::optional<engine::render::MeshData> GeneratedAssets::Mesh(std::string_view name)
{
    if (name == "mesh/cube")
        return field::Cube();
    if (const auto skin = After(name, "mesh/cube/"))
        return skins::Mesh(*skin);
    if (name == "mesh/plate")
        return field::Plate();
    if (name == "mesh/quad")
        return field::Quad();
    if (name == "mesh/marker")
        return field::Marker();
    // Unlike the prefix branches, an empty answer here does not end the search; the name goes on
    // to the base meshes.
    if (auto decoration = decor::Mesh(name))
        return decoration;
    return field::BaseByName(name);
}

std::vector<std::string> GeneratedAssets::PictureNames()
{
    std::vector<std::string> names;
    for (const auto skin : skins::Names())
        names.push_back("cube/" + std::string(skin));
    for (const auto stage : backgrounds::Names()) {
        names.push_back("background/" + std::string(stage));
        names.push_back("preview/" + std::string(stage));
    }
    for (const auto code : flags::Codes())
        names.push_back("flag/" + std::string(code));
    names.emplace_back("flag/unknown");
    for (const auto emoji : emojis::Names())
        names.push_back("emoji/" + std::string(emoji));
    for (const auto other : uipictures::Names())
        names.emplace_back(other);
    return names;
}

std::vector<std::string> GeneratedAssets::MeshNames()
{
    // Of the bases, the unit shapes alone are listed: the fitted ones carry columns and spacing in
    // their names, so there is no fixed set of them.
    std::vector<std::string> names{"mesh/cube",   "mesh/plate",    "mesh/quad",
                                   "mesh/marker", "mesh/base-row", "mesh/base-ring"};
    for (const auto skin : skins::Names())
        names.push_back("mesh/cube/" + std::string(skin));
    return names;
}

} // namespace quadlo::app::scenes::art
