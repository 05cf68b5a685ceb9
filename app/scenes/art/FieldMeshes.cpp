/*
 * Builds the meshes of the playing field: the cube, its plate, a quad, a wire marker and the bases
 * under the plates. Boxes come straight from MeshBuilder, while round bases are swept from a
 * cross-section that RoundCorner helps to fill. Fitted bases travel by name: BaseRowName and
 * BaseRingName write the field's shape into a string, and BaseByName reads it back through
 * ParseShape and builds the mesh, so both sides have to keep to one format.
 */
#include "app/scenes/art/FieldMeshes.h"

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace quadlo::app::scenes::art::field {
namespace {

constexpr float DefaultSpacing = 2.4f;
constexpr int MaxColumns = 64;

float PlateBottom()
{
    return -PlateThickness;
}

// A column count and spacing read from "/<columns>[/<spacing>]".
bool ParseShape(std::string_view rest, int& columns, float& spacing)
{
    // Set before any check, so "/5" yields 5 columns at the default spacing. The outputs mean
    // something only when the result is true.
    spacing = DefaultSpacing;
    if (rest.empty() || rest.front() != '/')
        return false;
    rest.remove_prefix(1);
    const auto slash = rest.find('/');
    // Without a second slash, find gives npos and substr takes all that is left.
    const std::string_view count = rest.substr(0, slash);
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), columns);
    // The whole count has to be used up: "5x" stops early and is refused, as are an empty count
    // and one too large for an int.
    if (error != std::errc() || end != count.data() + count.size() || columns < 1 || columns > MaxColumns)
        return false;
    if (slash == std::string_view::npos)
        return true;
    // strtof needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string gap(rest.substr(slash + 1));
    char* stop = nullptr;
    spacing = std::strtof(gap.c_str(), &stop);
    // Refuses an empty gap ("/5/") and trailing text ("/5/2.4x"). A parsed NaN fails both
    // comparisons and is refused too.
    return !gap.empty() && stop == gap.c_str() + gap.size() && spacing > 0.5f && spacing < 10.0f;
}

// The rounded edge of a disc or ring, as profile points round a quarter turn.
void RoundCorner(std::vector<ProfilePoint>& profile, glm::vec2 centre, float radius, float fromDegrees)
{
    // Both ends are included, so three steps give four points, 30 degrees apart. The first and
    // last normals line up with the flat sides next to the corner, which keeps the shading smooth
    // across the join.
    for (int i = 0; i <= BevelSteps; ++i) {
        const float a = glm::radians(fromDegrees + 90.0f * static_cast<float>(i) / BevelSteps);
        const glm::vec2 n{std::cos(a), std::sin(a)};
        profile.push_back({centre.x + radius * n.x, centre.y + radius * n.y, n});
    }
}

std::string Spacing(float spacing)
{
    char text[32];
    // %g writes six significant digits without trailing zeros, so 2.4f becomes "2.4". Spacings
    // that differ only beyond that share a name, and the mesh is built from the rounded value.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(spacing));
    return text;
}

} // namespace

void AddCube(MeshBuilder& builder)
{
    builder.RoundedBox({0, 0, 0}, {1, 1, 1}, CubeEdgeRadius, BevelSteps);
}

engine::render::MeshData Cube()
{
    MeshBuilder builder;
    AddCube(builder);
    return builder.Take();
}

engine::render::MeshData Plate()
{
    MeshBuilder builder;
    // The centre lies half a thickness down, which puts the top at -0.18 + 0.18 = 0 and the bottom
    // at -0.36.
    builder.RoundedBox({0, -0.5f * PlateThickness, 0}, {PlateHalfWidth, 0.5f * PlateThickness, PlateHalfWidth}, 0.12f,
                       BevelSteps);
    return builder.Take();
}

engine::render::MeshData Quad()
{
    engine::render::MeshData mesh;
    const glm::vec3 n{0, 0, 1};
    // v is 1 at the bottom and 0 at the top, since picture rows count downwards. The corners run
    // counter-clockwise seen from +z, and the indices keep that order.
    mesh.vertices = {{{-0.5f, -0.5f, 0}, n, {0, 1}},
                     {{0.5f, -0.5f, 0}, n, {1, 1}},
                     {{0.5f, 0.5f, 0}, n, {1, 0}},
                     {{-0.5f, 0.5f, 0}, n, {0, 0}}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

engine::render::MeshData Marker()
{
    constexpr float Beam = 0.035f;
    MeshBuilder builder;
    // Centre lines are moved in by the beam's half width, so the outer faces lie exactly at 1
    // (0.965 + 0.035).
    const float edge = 1.0f - Beam;
    for (int axis = 0; axis < 3; ++axis)
        for (int a = -1; a <= 1; a += 2)
            for (int b = -1; b <= 1; b += 2) {
                glm::vec3 centre(0.0f), half(Beam);
                centre[(axis + 1) % 3] = static_cast<float>(a) * edge;
                centre[(axis + 2) % 3] = static_cast<float>(b) * edge;
                // Beams along x run corner to corner; the others stop inside them, so no two
                // beams share a corner point.
                half[axis] = axis == 0 ? 1.0f : 1.0f - 1.5f * Beam;
                // The shorter beams end at 0.9475, between the inner face of an x beam at 0.93 and
                // its outer face at 1.
                builder.RoundedBox(centre, half, 0.0f, 0);
            }
    return builder.Take();
}

engine::render::MeshData BaseRow(int columns, float spacing)
{
    // n plates have n - 1 gaps: 5 columns 2.4 apart give 0.5 * 4 * 2.4 + 1.7 = 6.5. A single
    // column leaves just the margin, a square slab.
    const float halfLength = 0.5f * static_cast<float>(columns - 1) * spacing + BaseMargin;
    MeshBuilder builder;
    builder.RoundedBox({0, PlateBottom() - 0.5f * BaseThickness, 0}, {halfLength, 0.5f * BaseThickness, BaseMargin},
                       0.3f, BevelSteps);
    return builder.Take();
}

engine::render::MeshData BaseRing(int columns, float spacing)
{
    // The circumference is columns * spacing: 12 columns at 2.4 give a radius of about 4.58.
    const float radius = static_cast<float>(columns) * spacing / glm::two_pi<float>();
    // Small rings would get a negative inner radius (4 columns: 1.53 - 1.7), so the hole is kept
    // at 0.3 or more.
    const float inner = std::max(radius - BaseMargin, 0.3f);
    const float outer = radius + BaseMargin;
    const float top = PlateBottom();
    const float bottom = top - BaseThickness;
    constexpr float Round = 0.25f;
    // The cross-section: a rectangle with rounded outer corners, from the inside bottom round
    // the outside to the inside top.
    std::vector<ProfilePoint> profile{{inner, bottom, {-1, 0}}, {inner, bottom, {0, -1}}};
    RoundCorner(profile, {outer - Round, bottom + Round}, Round, -90.0f);
    RoundCorner(profile, {outer - Round, top - Round}, Round, 0.0f);
    profile.push_back({inner, top, {0, 1}});
    // The inside corners are listed twice, with one normal for each side, to stay sharp. The last
    // point returns to the first position and closes the section.
    profile.push_back({inner, top, {-1, 0}});
    profile.push_back({inner, bottom, {-1, 0}});
    MeshBuilder builder;
    // Six segments per column from 9 columns up (54); smaller rings keep 48 to stay round.
    builder.Revolve(profile, std::max(48, columns * 6), {}, outer);
    return builder.Take();
}

engine::render::MeshData UnitBaseRow()
{
    MeshBuilder builder;
    builder.RoundedBox({0, -0.5f * BaseThickness, 0}, {1.0f, 0.5f * BaseThickness, 1.0f}, 0.15f, BevelSteps);
    return builder.Take();
}

engine::render::MeshData UnitBaseDisc()
{
    constexpr float Round = 0.08f;
    // The profile starts and ends on the axis, so the disc is solid, without a hole.
    std::vector<ProfilePoint> profile{{0, -BaseThickness, {0, -1}}};
    RoundCorner(profile, {1.0f - Round, -BaseThickness + Round}, Round, -90.0f);
    RoundCorner(profile, {1.0f - Round, -Round}, Round, 0.0f);
    profile.push_back({0, 0, {0, 1}});
    MeshBuilder builder;
    builder.Revolve(profile, 64, {}, 1.0f);
    return builder.Take();
}

// BaseByName resolves the name only within ParseShape's limits: 1 to 64 columns and a spacing
// between 0.5 and 10.
std::string BaseRowName(int columns, float spacing)
{
    return "mesh/base-row/" + std::to_string(columns) + "/" + Spacing(spacing);
}

std::string BaseRingName(int columns, float spacing)
{
    return "mesh/base-ring/" + std::to_string(columns) + "/" + Spacing(spacing);
}

std::optional<engine::render::MeshData> BaseByName(std::string_view name)
{
    // The bare names have to be caught here, as ParseShape refuses an empty rest.
    if (name == "mesh/base-row")
        return UnitBaseRow();
    if (name == "mesh/base-ring")
        return UnitBaseDisc();
    int columns = 0;
    float spacing = 0.0f;
    for (const std::string_view kind : {std::string_view("mesh/base-row"), std::string_view("mesh/base-ring")}) {
        // A name such as "mesh/base-rows" passes the prefix test but has no slash after it, so
        // ParseShape turns it down.
        if (name.substr(0, kind.size()) != kind || !ParseShape(name.substr(kind.size()), columns, spacing))
            continue;
        return kind == "mesh/base-row" ? BaseRow(columns, spacing) : BaseRing(columns, spacing);
    }
    return std::nullopt;
}

} // namespace quadlo::app::scenes::art::field
