/*
 * Checks that GeneratedAssets answers the names the rest of the program uses. Names are gathered
 * from three directions: the catalogues, the node trees of scenes and fields, and the generator's
 * own lists. Pictures found this way go through ExpectPicture, which tests their presence and the
 * size of their pixel data. Other tests cover refused names and the letter case of flag codes, and
 * the last one draws a contact sheet from the same assets and writes it to a PNG file.
 */
#include "app/scenes/art/GeneratedAssets.h"

#include "ContactSheet.h"
#include "app/scenes/Fields.h"
#include "app/scenes/Scenes.h"
#include "app/scenes/art/Backgrounds.h"
#include "app/scenes/art/CubeSkins.h"
#include "app/scenes/art/Emojis.h"
#include "app/scenes/art/Flags.h"
#include "app/scenes/art/InterfacePictures.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "platform/PngFile.h"
#include "ui/UIFlag.h"
#include "view/CubeDB.h"
#include "view/EmojiDB.h"
#include "view/StageDB.h"
#include "view/UIBlurredPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace quadlo::app::scenes::art {
namespace {

// Every picture a node tree names: what it shows now and what its components switch to.
void CollectPictures(const engine::Node& node, std::set<std::string>& names)
{
    // Empty pictures are left out, since a component may show nothing; the set keeps each name
    // once, however many nodes use it.
    const auto add = [&](const engine::render::Picture& p) {
        if (!p.IsEmpty())
            names.insert(p.name);
    };
    // The casts below are independent, and a component of another type adds nothing. One that
    // names pictures in a new way needs its own branch here, or this walk misses them.
    for (const auto& component : node.Components()) {
        if (const auto* image = dynamic_cast<const engine::ui::Image*>(component.get()))
            add(image->Picture());
        if (const auto* sprite = dynamic_cast<const engine::render::SpriteRenderer*>(component.get()))
            add(sprite->Picture());
        if (const auto* flag = dynamic_cast<const quadlo::ui::UIFlag*>(component.get())) {
            add(flag->fallback);
            for (const auto& p : flag->flags)
                add(p);
        }
        if (const auto* blurred = dynamic_cast<const view::UIBlurredPlayer*>(component.get())) {
            for (const auto& p : blurred->Flags)
                add(p);
            for (const auto& p : blurred->Names)
                add(p);
        }
    }
    for (const auto& child : node.Children())
        CollectPictures(*child, names);
}

void ExpectPicture(GeneratedAssets& assets, const std::string& name)
{
    const auto picture = assets.Picture(name);
    // A failed assertion returns from this helper only, so the calling loop goes on and reports
    // further missing names.
    ASSERT_TRUE(picture.has_value()) << name;
    EXPECT_FALSE(picture->IsEmpty()) << name;
    // Four bytes a pixel: a 2 x 3 picture must hold 24.
    EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->width * picture->height * 4)) << name;
}

TEST(GeneratedAssets, DrawsEveryPictureAndSkinMeshTheCataloguesName)
{
    GeneratedAssets assets;
    const auto cubes = view::CubeDB::Load();
    for (const auto& cube : cubes.Cubes()) {
        ExpectPicture(assets, cube.picture);
        EXPECT_TRUE(assets.Mesh("mesh/" + cube.picture).has_value()) << cube.picture;
        // A skin may also be named by its id.
        const std::string byId = "cube/" + std::to_string(cube.id);
        // Both names must give identical pixels; for the meshes only the vertex counts are
        // compared.
        EXPECT_EQ(assets.Picture(byId)->rgba, assets.Picture(cube.picture)->rgba) << byId;
        EXPECT_EQ(assets.Mesh("mesh/" + byId)->vertices.size(), assets.Mesh("mesh/" + cube.picture)->vertices.size());
    }
    const auto stages = view::StageDB::Load();
    for (const auto& stage : stages.Stages()) {
        ExpectPicture(assets, stage.background);
        ExpectPicture(assets, stage.preview);
    }
    for (const auto& tutorial : stages.TutorialStages()) {
        ExpectPicture(assets, tutorial.stage.background);
        ExpectPicture(assets, tutorial.stage.preview);
    }
    const auto emojis = view::EmojiDB::Load();
    for (const auto& emoji : emojis.Emojis())
        ExpectPicture(assets, emoji.sprite);
}

TEST(GeneratedAssets, DrawsEveryPictureTheScenesAndFieldsShow)
{
    std::set<std::string> names;
    engine::SceneRegistry registry;
    RegisterScenes(registry);
    for (const auto& sceneName : registry.Names())
        CollectPictures(registry.Build(sceneName)->Root(), names);
    const auto stages = view::StageDB::Load();
    for (const auto& stage : stages.Stages()) {
        // A fresh root for each stage, so fields do not pile up in one tree; the name set is
        // shared with the scenes.
        engine::Node root("Field");
        BuildField(root, stage);
        CollectPictures(root, names);
    }
    // A sample of what the scenes are known to show, so an empty walk cannot pass.
    for (const char* expected : {"ui/button", "flag/unknown", "flag/DE", "blur/flag-6", "background/galaxy"})
        EXPECT_TRUE(names.count(expected)) << expected;
    GeneratedAssets assets;
    for (const auto& name : names)
        ExpectPicture(assets, name);
}

TEST(GeneratedAssets, ListsOnlyNamesItAnswers)
{
    GeneratedAssets assets;
    for (const auto& name : GeneratedAssets::PictureNames())
        ExpectPicture(assets, name);
    for (const auto& name : GeneratedAssets::MeshNames())
        EXPECT_TRUE(assets.Mesh(name).has_value()) << name;
}

TEST(GeneratedAssets, AnswersNamesItDoesNotKnowWithNothing)
{
    GeneratedAssets assets;
    // Near misses matter here: an empty or unknown tail, a trailing slash, a letter after a
    // number. A mesh name is refused too when asked for as a picture.
    for (const char* name :
         {"",           "cube/",       "cube/nope",       "cube/cheese/", "cube/36",    "cube/-1",
          "cube/1x",    "background/", "background/moon", "preview/x",    "flag/",      "flag/XX",
          "flag/DEU",   "emoji/",      "emoji/shrug",     "ui/",          "ui/nothing", "blur/flag-0",
          "blur/flag-", "blur/flag-x", "blur/name-07",    "fx/smoke",     "mesh/cube"})
        EXPECT_FALSE(assets.Picture(name).has_value()) << name;
    // Column counts of 0 and 1000 are both refused, so the accepted range is bounded at each end;
    // a spacing of 0 and an extra path part fail as well.
    for (const char* name :
         {"", "mesh/", "mesh/cube/", "mesh/cube/nope", "mesh/base-row/0", "mesh/base-row/x", "mesh/base-ring/8/0",
          "mesh/base-ring/8/", "mesh/base-ring/8/2.4/1", "mesh/base-rows", "mesh/base-row/1000", "cube/cheese"})
        EXPECT_FALSE(assets.Mesh(name).has_value()) << name;
}

TEST(GeneratedAssets, FindsAFlagByItsCodeInEitherCase)
{
    GeneratedAssets assets;
    const auto upper = assets.Picture("flag/SE");
    const auto lower = assets.Picture("flag/se");
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->rgba, lower->rgba);
    // Guards against one picture being returned for every code.
    EXPECT_NE(upper->rgba, assets.Picture("flag/FI")->rgba);
}

TEST(GeneratedAssets, SavesAContactSheetOfEveryPictureForReview)
{
    // Each skin as a lit cube and as its flat picture, then the backdrops, previews, flags,
    // emojis and interface pictures, on a mid grey that shows both light and dark art.
    GeneratedAssets assets;
    // 12 tiles of 160 make the sheet 1920 pixels wide. A skin takes two tiles, so six fit in a
    // row.
    constexpr int Tile = 160, Columns = 12;
    const auto skinNames = skins::Names();
    const auto stageNames = backgrounds::Names();
    // Rounds up: 7 skins give (7 + 5) / 6 = 2 rows.
    const int skinRows = static_cast<int>((skinNames.size() + 5) / 6);
    const int stageRows = static_cast<int>((stageNames.size() + Columns - 1) / Columns);
    // Reserves the room that the steps of y below use up, with 520 per stage row for a backdrop
    // and the preview under it. A band added or made taller below needs the same added here.
    const int height = skinRows * Tile + stageRows * 2 * 260 + 150 + 2 * 110 + 3 * 90 + 100 + Tile + 40;
    checks::ContactSheet sheet(Columns * Tile, height, {0.42f, 0.44f, 0.48f});
    for (std::size_t i = 0; i < skinNames.size(); ++i) {
        const std::string name(skinNames[i]);
        const int x = static_cast<int>(i % 6) * 2 * Tile, y = static_cast<int>(i / 6) * Tile;
        const auto picture = assets.Picture("cube/" + name);
        sheet.DrawMesh(*assets.Mesh("mesh/cube/" + name), *picture, x, y, Tile);
        sheet.Paste(*picture, x + Tile + 16, y + 16, Tile - 32, Tile - 32);
    }
    int y = skinRows * Tile + 10;
    for (std::size_t i = 0; i < stageNames.size(); ++i) {
        const std::string name(stageNames[i]);
        const int x = static_cast<int>(i % Columns) * Tile + 10, row = static_cast<int>(i / Columns);
        // The backdrop is 249 high and the preview starts 260 down, which leaves a gap of 11
        // between them.
        sheet.Paste(*assets.Picture("background/" + name), x, y + row * 520, 140, 249);
        sheet.Paste(*assets.Picture("preview/" + name), x, y + row * 520 + 260, 140, 175);
    }
    y += stageRows * 520;
    auto codes = flags::Codes();
    codes.push_back("unknown");
    // 18 flags to a row, 104 apart: the last ends at 10 + 17 * 104 + 96 = 1874. A 37th flag would
    // start a third row at 144 and run into the emojis, which begin 150 down.
    for (std::size_t i = 0; i < codes.size(); ++i)
        sheet.Paste(*assets.Picture("flag/" + std::string(codes[i])), 10 + static_cast<int>(i % 18) * 104,
                    y + static_cast<int>(i / 18) * 72, 96, 64);
    y += 150;
    int x = 10;
    for (const auto emoji : emojis::Names()) {
        sheet.Paste(*assets.Picture("emoji/" + std::string(emoji)), x, y, 96, 96);
        x += 104;
    }
    y += 110;
    x = 10;
    for (const auto name : uipictures::Names()) {
        const auto picture = assets.Picture(name);
        // Keeps the proportions at 80 high but caps the width: a 300 x 100 picture would be 240
        // wide and is squeezed to 140.
        const int w = std::min(140, picture->width * 80 / picture->height);
        sheet.Paste(*picture, x, y, w, 80);
        x += w + 8;
        // Wraps once a picture of the full 140 might no longer fit: at x = 1770 it still ends at
        // 1910.
        if (x > Columns * Tile - 150) {
            x = 10;
            y += 90;
        }
    }
    // The field's own shapes in a plain light material.
    y += 100;
    // A single pixel, so the texture coordinates of a mesh make no difference to its colour.
    const engine::render::Image plain{1, 1, {236, 232, 224, 255}};
    x = 0;
    for (const char* mesh :
         {"mesh/plate", "mesh/marker", "mesh/cloud", "mesh/crystal", "mesh/orbit", "mesh/base-row", "mesh/base-ring"}) {
        sheet.DrawMesh(*assets.Mesh(mesh), plain, x, y, Tile);
        x += Tile;
    }
    const auto file = std::filesystem::path(QUADLO_ART_OUTPUT_DIR) / "contact-sheet.png";
    ASSERT_TRUE(platform::WritePng(file, sheet.Image()));
    std::printf("contact sheet: %s\n", file.c_str());
}

} // namespace
} // namespace quadlo::app::scenes::art
