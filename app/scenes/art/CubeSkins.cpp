/*
 * Looks up cube skins in one table and produces a skin's picture and its mesh. The two halves meet
 * in the texture: Picture paints two colour swatches over the bottom corners of the face, and Mesh
 * gives the attached solids coordinates that point into them, so cube and attachments share one
 * picture. Both must therefore agree on swatch size and place. A skin with differing sides uses a
 * 3 x 2 sheet instead, and SurfacePicture tells callers which of the two to ask for. Unknown names
 * give an empty result from Picture and Mesh.
 */
#include "app/scenes/art/CubeSkins.h"

#include "app/scenes/art/Canvas.h"
#include "app/scenes/art/FieldMeshes.h"
#include "app/scenes/art/MeshBuilder.h"
#include "app/scenes/art/SkinFaces.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace quadlo::app::scenes::art::skins {
namespace {

using glm::vec3;

// The two swatches' colours reach the attached shape through these texture coordinates.
struct Swatches {
    // Bottom left corner of the picture.
    UvRegion first;
    // Bottom right corner. It shows the first colour when the skin's second is 0.
    UvRegion second;
};

using Attach = void (*)(MeshBuilder&, const Swatches&);

constexpr int Round = 12; // segments round small attached solids

// A flat band from radius 1.3 to 1.85, 0.06 thick. Each corner of the profile is listed twice with
// a different direction, so the sides meet in hard edges instead of being shaded as one rounded
// surface.
void SaturnRing(MeshBuilder& b, const Swatches& s)
{
    const std::size_t mark = b.Mark();
    b.Revolve({{1.3f, -0.03f, {-1, 0}},
               {1.3f, -0.03f, {0, -1}},
               {1.85f, -0.03f, {0, -1}},
               {1.85f, -0.03f, {1, 0}},
               {1.85f, 0.03f, {1, 0}},
               {1.85f, 0.03f, {0, 1}},
               {1.3f, 0.03f, {0, 1}},
               {1.3f, 0.03f, {-1, 0}},
               {1.3f, -0.03f, {-1, 0}}},
              48, s.first);
    // Tilts the finished ring, which is easier than describing a tilted profile.
    b.Transform(mark, glm::rotate(glm::mat4(1.0f), glm::radians(20.0f), vec3(0.3f, 0, 1)));
}

void AppleStem(MeshBuilder& b, const Swatches& s)
{
    b.Cylinder({0, 0.9f, 0}, {0.1f, 1.6f, 0.02f}, 0.09f, Round, s.first);
    // Marked after the stem, which is already in its final place, so the transform is for the
    // leaf.
    const std::size_t mark = b.Mark();
    b.Sphere({0, 0, 0}, 1.0f, Round, s.second); // the leaf, flattened
    // Matrices apply from right to left: the unit sphere is squashed to a leaf 0.1 thick, turned,
    // and moved to the stem last. Another order would skew it or swing it away.
    b.Transform(mark,
                glm::translate(glm::mat4(1.0f), vec3(0.38f, 1.4f, 0.05f)) *
                    glm::rotate(glm::mat4(1.0f), glm::radians(-25.0f), vec3(0, 0, 1)) *
                    glm::scale(glm::mat4(1.0f), vec3(0.36f, 0.05f, 0.17f)));
}

void TomatoCalyx(MeshBuilder& b, const Swatches& s)
{
    for (int i = 0; i < 5; ++i) {
        const std::size_t mark = b.Mark();
        b.Sphere({0, 0, 0}, 1.0f, Round, s.first);
        // The turn about the vertical axis comes last, so it carries the shifted leaf round the
        // stem in steps of 72 degrees. A leaf runs from -0.02 to 0.58 along its own direction, so
        // the five overlap in the middle.
        b.Transform(mark,
                    glm::rotate(glm::mat4(1.0f), glm::two_pi<float>() * static_cast<float>(i) / 5.0f, vec3(0, 1, 0)) *
                        glm::translate(glm::mat4(1.0f), vec3(0.28f, 1.0f, 0)) *
                        glm::scale(glm::mat4(1.0f), vec3(0.3f, 0.035f, 0.1f)));
    }
    b.Cylinder({0, 0.95f, 0}, {0, 1.25f, 0}, 0.06f, Round, s.first);
}

void CactusSpines(MeshBuilder& b, const Swatches& s)
{
    // Five spines on each side face, where a die shows five.
    static constexpr float Spots[5][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    // The four sides and the top. The underside has no entry, so the total is 25 spines.
    const vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    for (const vec3& n : normals) {
        // a and t span the face. The top needs another a, because its normal is parallel to the y
        // axis and the cross product would be zero.
        const vec3 a = std::abs(n.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        const vec3 t = glm::cross(n, a);
        for (const auto& spot : Spots) {
            const vec3 base = 0.98f * n + spot[0] * a + spot[1] * t;
            // The base starts at 0.98, a little inside a face at 1, so no gap shows. The tip
            // reaches 1.3 along the normal and leans by 0.08 along a, which is upwards on the
            // sides.
            b.Cone(base, base + 0.32f * n + 0.08f * a, 0.05f, 6, s.first);
        }
    }
}

void HelmetVisor(MeshBuilder& b, const Swatches& s)
{
    const std::size_t mark = b.Mark();
    b.RoundedBox({0, 0, 0}, {0.82f, 0.3f, 0.08f}, 0.07f, 2, s.first);
    // Tipped before it is moved: the top edge leans back towards the cube, then the plate goes to
    // the front at z = 1.02.
    b.Transform(mark,
                glm::translate(glm::mat4(1.0f), vec3(0, 0.1f, 1.02f)) *
                    glm::rotate(glm::mat4(1.0f), glm::radians(-8.0f), vec3(1, 0, 0)));
    b.RoundedBox({0, 1.02f, 0}, {0.1f, 0.1f, 0.85f}, 0.06f, 2, s.second); // the crest
}

// Each ear is a four-sided cone of unit size, scaled to 1.7 times as tall as size and less than
// half as deep. A positive lean tips it forwards, towards +z.
void Ears(MeshBuilder& b, const UvRegion& uv, float size, float lean)
{
    // Towards the back of the top, so they rise above the head's outline when seen from the front.
    for (const float x : {-0.55f, 0.55f}) {
        const std::size_t mark = b.Mark();
        b.Cone({0, 0, 0}, {0, 1, 0}, 1.0f, 4, uv);
        // The roll of 12 degrees changes sign with x, so both ears tilt outwards. Scaling comes
        // first, while the cone still stands on the origin.
        b.Transform(mark,
                    glm::translate(glm::mat4(1.0f), vec3(x, 0.92f, -0.25f)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(lean), vec3(1, 0, 0)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(x < 0 ? 12.0f : -12.0f), vec3(0, 0, 1)) *
                        glm::scale(glm::mat4(1.0f), vec3(size, 1.7f * size, 0.45f * size)));
    }
}

void PigEars(MeshBuilder& b, const Swatches& s)
{
    // Leaning 30 degrees makes the ears flop forwards, while the cat's stand upright.
    Ears(b, s.first, 0.34f, 30.0f);
}

void CatEars(MeshBuilder& b, const Swatches& s)
{
    Ears(b, s.first, 0.36f, 0.0f);
}

// Mirrored by the sign of x, each horn running outwards and up from the top of the head.
void CowHorns(MeshBuilder& b, const Swatches& s)
{
    for (const float x : {-1.0f, 1.0f})
        b.Cone({0.5f * x, 0.9f, -0.2f}, {0.95f * x, 1.6f, -0.25f}, 0.13f, Round, s.first);
}

void ElephantTrunkAndEars(MeshBuilder& b, const Swatches& s)
{
    const vec3 path[] = {{0, -0.05f, 0.9f}, {0, -0.25f, 1.25f}, {0, -0.6f, 1.4f}, {0, -0.9f, 1.38f}};
    for (int i = 0; i < 3; ++i) {
        // The trunk narrows towards the tip: 0.22, 0.18, then 0.14.
        const float r = 0.22f - 0.04f * static_cast<float>(i);
        b.Cylinder(path[i], path[i + 1], r, Round, s.first);
        // A ball at the end of each piece fills the wedge left at the bend and rounds off the tip.
        b.Sphere(path[i + 1], r, Round, s.first);
    }
    for (const float x : {-1.0f, 1.0f})
        b.Cylinder({1.15f * x, 0.25f, 0.1f}, {1.15f * x, 0.25f, 0.2f}, 0.55f, 20, s.second);
}

void AlarmBells(MeshBuilder& b, const Swatches& s)
{
    for (const float x : {-0.55f, 0.55f}) {
        b.Sphere({x, 1.02f, 0}, 0.3f, Round, s.first);
        b.Cylinder({x, -0.9f, 0}, {1.5f * x, -1.25f, 0}, 0.07f, 8, s.first); // a leg
    }
    b.Cylinder({0, 0.95f, 0}, {0, 1.3f, 0}, 0.06f, 8, s.first);
    b.Sphere({0, 1.33f, 0}, 0.1f, Round, s.first);
}

void Battlements(MeshBuilder& b, const Swatches& s)
{
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (i != 0 || j != 0)
                b.RoundedBox({0.78f * i, 1.12f, 0.78f * j}, {0.22f, 0.18f, 0.22f}, 0.04f, 1, s.first);
}

void MagicHat(MeshBuilder& b, const Swatches& s)
{
    b.Cylinder({0, 0.96f, 0}, {0, 1.05f, 0}, 1.0f, 24, s.first);
    b.Cone({0, 1.03f, 0}, {0.25f, 2.25f, 0.1f}, 0.68f, 24, s.first);
    // Keeps its radius of 0.67 while the cone inside has narrowed to about 0.57 at the band's top,
    // so the band stands out from the hat instead of vanishing into it.
    b.Cylinder({0, 1.04f, 0}, {0.01f, 1.22f, 0}, 0.67f, 24, s.second); // the band
}

void WagonWheelsAndGold(MeshBuilder& b, const Swatches& s)
{
    for (const float x : {-1.0f, 1.0f})
        for (const float z : {-0.55f, 0.55f})
            b.Cylinder({0.96f * x, -0.75f, z}, {1.08f * x, -0.75f, z}, 0.3f, 16, s.first);
    const std::size_t mark = b.Mark();
    // The heap is a flattened ball centred at 0.92, so its upper part shows and rises to 1.24.
    b.Sphere({0, 0, 0}, 1.0f, 16, s.second);
    b.Transform(mark,
                glm::translate(glm::mat4(1.0f), vec3(0, 0.92f, 0)) *
                    glm::scale(glm::mat4(1.0f), vec3(0.78f, 0.32f, 0.78f)));
}

// One row of the table. Without an attachment the colours go unused and stay 0. With one, a second
// colour of 0 means the first is used for both swatches, so pure black cannot be chosen there.
struct Skin {
    std::string_view name;
    void (*face)(Canvas&);
    std::uint32_t first; // swatch colours
    std::uint32_t second;
    Attach attach;
};

// New skins belong at the end, since a row put in between would shift the numbers of those after
// it: "cow" is 8 and "die" is 23.
constexpr Skin Skins[] = {
    {"black-hole", faces::BlackHole, 0, 0, nullptr},
    {"cheese", faces::Cheese, 0, 0, nullptr},
    {"blue", faces::Blue, 0, 0, nullptr},
    {"grey", faces::Grey, 0, 0, nullptr},
    {"green", faces::Green, 0, 0, nullptr},
    {"orange", faces::Orange, 0, 0, nullptr},
    {"red", faces::Red, 0, 0, nullptr},
    {"yellow", faces::Yellow, 0, 0, nullptr},
    {"cow", faces::Cow, 0xc9ad84, 0, CowHorns},
    {"rock", faces::Rock, 0, 0, nullptr},
    {"magic2", faces::Magic, 0x4a2a96, 0xffd64a, MagicHat},
    {"magic-cube", faces::MagicCube, 0, 0, nullptr},
    {"saturn", faces::Saturn, 0xe8d2a0, 0, SaturnRing},
    {"sun", faces::Sun, 0, 0, nullptr},
    {"box", faces::Box, 0, 0, nullptr},
    {"pig", faces::Pig, 0xdc7590, 0, PigEars},
    {"tesseract", faces::Tesseract, 0, 0, nullptr},
    {"apple", faces::Apple, 0x6b3e1e, 0x45a84a, AppleStem},
    {"burger", faces::Burger, 0, 0, nullptr},
    {"sushi", faces::Sushi, 0, 0, nullptr},
    {"goldfish", faces::Goldfish, 0, 0, nullptr},
    {"cat", faces::Cat, 0xb8692a, 0, CatEars},
    {"ice-cube", faces::IceCube, 0, 0, nullptr},
    {"die", faces::Die, 0, 0, nullptr},
    {"8-ball", faces::EightBall, 0, 0, nullptr},
    {"foot-cube", faces::Football, 0, 0, nullptr},
    {"tomatoe", faces::Tomato, 0x2f7f2c, 0, TomatoCalyx},
    {"elephant", faces::Elephant, 0x74808c, 0x66717c, ElephantTrunkAndEars},
    {"cactus", faces::Cactus, 0xf4f0d8, 0, CactusSpines},
    {"alarm", faces::Alarm, 0x9aa3ad, 0, AlarmBells},
    {"castle", faces::Castle, 0xb8ac95, 0, Battlements},
    {"tooth", faces::Tooth, 0, 0, nullptr},
    {"book", faces::Book, 0, 0, nullptr},
    {"goldwagon", faces::GoldWagon, 0x3c4048, 0xf2b81c, WagonWheelsAndGold},
    {"k-o", faces::KnockOut, 0, 0, nullptr},
    {"helmet", faces::Helmet, 0x1a222e, 0xf5f5f5, HelmetVisor},
};

// By name, or by the skin's id: the table keeps the catalogue's order, where the id is the place.
const Skin* Find(std::string_view name)
{
    for (const Skin& skin : Skins)
        if (skin.name == name)
            return &skin;
    std::size_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole text must be a number: "8" finds the ninth row, while "8-ball" has already matched
    // by name and "8-balls" is refused for its leftover characters.
    if (name.empty() || error != std::errc() || end != name.data() + name.size() || id >= std::size(Skins))
        return nullptr;
    return &Skins[id];
}

// Skins whose six sides differ: their mesh maps each side to its own square of a 3 x 2 sheet,
// the picture "cube/<skin>/sides".
struct Sides {
    std::string_view name;
    void (*draw)(Canvas&);
};

// The name must match the one in Skins exactly, because SidesOf compares the two.
constexpr Sides SidedSkins[] = {{"die", faces::DieSides}};

constexpr std::string_view SidesSuffix = "/sides";

// Compares the table's own name, not the caller's text, so a skin looked up by number is
// recognised too.
const Sides* SidesOf(const Skin& skin)
{
    for (const Sides& sides : SidedSkins)
        if (sides.name == skin.name)
            return &sides;
    return nullptr;
}

// The centres of the two swatches, away from their edges, where filtering could mix in the face.
// Swatches a sixteenth of the picture wide would give (1/32, 31/32) and (31/32, 31/32).
Swatches SwatchCoordinates()
{
    const float half = 0.5f * SwatchSize / PictureSize;
    return {UvRegion::At({half, 1.0f - half}), UvRegion::At({1.0f - half, 1.0f - half})};
}

} // namespace

// In id order: a name's place in the list is its number. The views point at string literals and
// stay valid.
std::vector<std::string_view> Names()
{
    std::vector<std::string_view> names;
    for (const Skin& skin : Skins)
        names.push_back(skin.name);
    return names;
}

// Keeps the caller's spelling, so "23" gives "cube/23/sides", which Picture can resolve once the
// "cube/" is taken off. An unknown skin still gets a plain path, and the failure shows when the
// picture is requested.
std::string SurfacePicture(std::string_view skin)
{
    const Skin* found = Find(skin);
    return "cube/" + std::string(skin) + (found && SidesOf(*found) ? std::string(SidesSuffix) : std::string());
}

std::optional<engine::render::Image> Picture(std::string_view name)
{
    // "die/sides" gives the sheet. "cow/sides" gives nothing, because that skin has no sheet.
    if (name.ends_with(SidesSuffix)) {
        const Skin* skin = Find(name.substr(0, name.size() - SidesSuffix.size()));
        const Sides* sides = skin ? SidesOf(*skin) : nullptr;
        if (!sides)
            return std::nullopt;
        // No swatches are painted on the sheet: the one skin that has sides, the die, has no
        // attachment to sample them.
        Canvas canvas(3 * PictureSize, 2 * PictureSize);
        sides->draw(canvas);
        return canvas.ToImage();
    }
    const Skin* skin = Find(name);
    if (!skin)
        return std::nullopt;
    Canvas canvas(PictureSize, PictureSize);
    skin->face(canvas);
    if (skin->attach) {
        const float s = static_cast<float>(SwatchSize) / PictureSize;
        // Painted after the face, which would otherwise cover the swatches. The size and corners
        // must stay in step with SwatchCoordinates.
        canvas.Draw(Rect({0, 1 - s}, {s, 1}), Rgb(skin->first));
        canvas.Draw(Rect({1 - s, 1 - s}, {1, 1}), Rgb(skin->second ? skin->second : skin->first));
    }
    return canvas.ToImage();
}

std::optional<engine::render::MeshData> Mesh(std::string_view name)
{
    const Skin* skin = Find(name);
    if (!skin)
        return std::nullopt;
    MeshBuilder builder;
    if (SidesOf(*skin)) {
        std::array<UvRegion, 6> sides;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // Counts along the rows of the sheet: side 4 is column 1, row 1, running from (1/3,
            // 1/2) to (2/3, 1). The sheet's drawing has to follow the same order.
            const glm::vec2 min{static_cast<float>(k % 3) / 3.0f, static_cast<float>(k / 3) / 2.0f};
            sides[k] = {min, min + glm::vec2(1.0f / 3.0f, 0.5f)};
        }
        builder.RoundedBox({0, 0, 0}, {1, 1, 1}, field::CubeEdgeRadius, field::BevelSteps, sides);
    } else {
        field::AddCube(builder);
    }
    // Added to the same builder as the cube, so skin and attachment come out as a single mesh.
    if (skin->attach)
        skin->attach(builder, SwatchCoordinates());
    return builder.Take();
}

} // namespace quadlo::app::scenes::art::skins
