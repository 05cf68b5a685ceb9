/*
 * Paints the stages' backdrops in code, as full pictures or as smaller preview cards. Picture and
 * Preview look a stage name up in the Backdrops table, let the entry's painter fill a new canvas
 * and return the image; an unknown name gives nullopt. On the canvas x runs from 0 to 1 and y
 * downwards from 0 to c.Height(). Painters work from back to front, as later shapes cover earlier
 * ones. Places down the picture are mostly fractions of the height while sizes are not, so shapes
 * keep their proportions on a canvas of another format.
 */
#include "app/scenes/art/Backgrounds.h"

#include "app/scenes/art/Canvas.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <vector>

namespace quadlo::app::scenes::art::backgrounds {
namespace {

using V = glm::vec2;

// The usual six-sector conversion: c is the spread between the strongest and the weakest channel,
// x the middle channel, and value - c lifts all three. Hue 95 gives h = 1.58, the second sector,
// with x = 0.42 c, a yellowish green. The hue must not be negative, as fmod keeps the sign and the
// first sector would take it.
Colour Hsv(float hueDegrees, float saturation, float value, float alpha = 1.0f)
{
    const float h = std::fmod(hueDegrees, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
    const glm::vec3 rgb = h < 1 ? glm::vec3(c, x, 0)
        : h < 2                 ? glm::vec3(x, c, 0)
        : h < 3                 ? glm::vec3(0, c, x)
        : h < 4                 ? glm::vec3(0, x, c)
        : h < 5                 ? glm::vec3(x, 0, c)
                                : glm::vec3(c, 0, x);
    return {rgb + (value - c), alpha};
}

// The ground line as a gentle wave, filled down to the bottom. Its distance is measured
// along the slope's normal, which a polygon of the same curve would pay for with every edge.
Shape Hill(const Canvas& c, float y, float amplitude, float waves, float phase)
{
    // The waves are counted over the 1.1 from x = -0.05 to 1.05, a little past both edges. The
    // offset makes the sine's angle at the left end exactly phase turns, so phase 0 starts on the
    // mean line and 0.25 in a trough, since y grows downwards.
    const float k = glm::two_pi<float>() * waves / 1.1f;
    const float offset = glm::two_pi<float>() * (waves * 0.05f / 1.1f + phase);
    // The function captures by value because the shape is used after Hill has returned. It is
    // negative below the ground line, which is the filled side. Dividing by the root turns the
    // vertical gap into an approximate distance to the slope, so a steep stretch gets an edge as
    // wide as a flat one. The two corners bound the shape, from the highest crest to just under
    // the canvas.
    return {[=](V p) {
                const float ground = y + amplitude * std::sin(k * p.x + offset);
                const float slope = amplitude * k * std::cos(k * p.x + offset);
                return (ground - p.y) / std::sqrt(1.0f + slope * slope);
            },
            {-0.05f, y - amplitude},
            {1.05f, c.Height() + 0.05f}};
}

// The size is the radius of the middle puff. The bluish ellipse comes first and reaches 0.8 sizes
// down, the white parts at most 0.7, so a shaded rim stays visible underneath. The rounded
// rectangle fills the gaps between the puffs along the base.
void Cloud(Canvas& c, V at, float size, float alpha)
{
    const Colour white = Rgb(0xffffff, alpha);
    c.DrawSoft(Ellipse(at + V(0, 0.02f) * size * 10.0f, V(2.2f, 0.6f) * size), Rgb(0xd8ecfa, alpha), 0.01f);
    c.DrawSoft(Circle(at + V(-0.9f, 0) * size, 0.7f * size), white, 0.006f);
    c.DrawSoft(Circle(at + V(0, -0.4f) * size, 1.0f * size), white, 0.006f);
    c.DrawSoft(Circle(at + V(0.9f, -0.1f) * size, 0.75f * size), white, 0.006f);
    c.DrawSoft(Rect(at + V(-1.5f, -0.1f) * size, at + V(1.6f, 0.55f) * size, 0.5f * size), white, 0.006f);
}

// Uses the five seeds from seed to seed + 4 for x, y, two factors of the radius and the
// brightness, so callers that want unrelated patterns keep their seeds at least five apart.
// Multiplying two draws for the radius makes small stars more common than large ones. A count of 0
// or less draws nothing.
void Stars(Canvas& c, std::uint32_t seed, int count, float top, float bottom, float alpha)
{
    for (int i = 0; i < count; ++i) {
        const V p{Scatter(seed, i), top + (bottom - top) * Scatter(seed + 1, i)};
        const float r = 0.002f + 0.004f * Scatter(seed + 2, i) * Scatter(seed + 3, i);
        c.Draw(Circle(p, r), Rgb(0xffffff, alpha * (0.5f + 0.5f * Scatter(seed + 4, i))));
    }
}

void AirSky(Canvas& c)
{
    c.VerticalGradient({Rgb(0x5eaeea), Rgb(0x9fd2f5), Rgb(0xe4f4ff)});
    const float h = c.Height();
    // The clouds fade from 0.95 to 0.75 on the way down, which keeps the lower part of the picture
    // calmer.
    Cloud(c, {0.24f, 0.16f * h}, 0.07f, 0.95f);
    Cloud(c, {0.8f, 0.32f * h}, 0.09f, 0.9f);
    Cloud(c, {0.3f, 0.55f * h}, 0.08f, 0.85f);
    Cloud(c, {0.88f, 0.72f * h}, 0.06f, 0.8f);
    Cloud(c, {0.14f, 0.88f * h}, 0.1f, 0.75f);
}

void Balloons(Canvas& c)
{
    c.VerticalGradient({Rgb(0x86c8f2), Rgb(0xc9e6f7), Rgb(0xffe3c4)});
    const float h = c.Height();
    Cloud(c, {0.7f, 0.85f * h}, 0.06f, 0.6f);
    struct Balloon {
        // The place as a fraction of width and height, and half the balloon's width: 0.09 makes an
        // envelope 0.18 wide and 0.216 tall.
        float x, y, size;
        std::uint32_t colour;
    };
    static constexpr Balloon List[] = {{0.2f, 0.22f, 0.09f, 0xf2665c},  {0.72f, 0.16f, 0.07f, 0xffc947},
                                       {0.55f, 0.42f, 0.1f, 0x4cc4b0},  {0.16f, 0.62f, 0.06f, 0xa883e0},
                                       {0.84f, 0.58f, 0.08f, 0xff8fb1}, {0.4f, 0.78f, 0.05f, 0x6fa8f2}};
    for (const Balloon& b : List) {
        const V at{b.x, b.y * h};
        const Colour colour = Mix(Rgb(b.colour), Rgb(0xffffff), 0.15f);
        // String, knot, envelope, highlight, in this order: the envelope ends 1.2 sizes below its
        // centre and so covers the knot's tip at 1.1, while the knot's base at 1.28 stays in
        // sight.
        c.Draw(Segment(at + V(0, 1.2f * b.size), at + V(0.02f, 3.0f * b.size), 0.0025f), Rgb(0x8a8a8a, 0.8f));
        c.Draw(Polygon({at + V(-0.15f, 1.28f) * b.size, at + V(0.15f, 1.28f) * b.size, at + V(0, 1.1f) * b.size}),
               Shade(colour, 0.8f));
        c.Draw(Ellipse(at, {b.size, 1.2f * b.size}), colour);
        c.DrawSoft(Ellipse(at + V(-0.35f, -0.45f) * b.size, V(0.22f, 0.35f) * b.size, 20.0f), Rgb(0xffffff, 0.6f),
                   0.01f);
    }
}

void Crystals(Canvas& c)
{
    c.VerticalGradient({Rgb(0x231a4e), Rgb(0x4b3690), Rgb(0x7a5cc0)});
    const float h = c.Height();
    Stars(c, 140, 40, 0.0f, 0.5f * h, 0.6f);
    struct Shard {
        // The width is half the base, and the lean moves the tip sideways from the foot. The
        // height must stay over 0.1, because the shoulders sit that far below the tip.
        float x, width, height, lean;
        std::uint32_t colour;
    };
    static constexpr Shard List[] = {{0.1f, 0.09f, 0.5f, -0.05f, 0x7fe0ff},  {0.24f, 0.07f, 0.3f, 0.04f, 0xff9be6},
                                     {0.78f, 0.11f, 0.62f, 0.06f, 0x8fc8ff}, {0.92f, 0.07f, 0.34f, -0.03f, 0xb89cff},
                                     {0.6f, 0.06f, 0.25f, -0.04f, 0x7fffe0}, {0.42f, 0.05f, 0.18f, 0.03f, 0xffb8f0}};
    for (const Shard& s : List) {
        // The foot lies just under the lower edge, so the flat base is never seen. The first
        // shard, 0.5 high, thus shows 0.48 of its height.
        const V foot{s.x, h + 0.02f};
        const V top = foot + V(s.lean, -s.height);
        const V side{s.width, 0};
        const Colour colour = Rgb(s.colour, 0.75f);
        c.Draw(Polygon({foot - side, top - side + V(0, 0.1f), top, top + side + V(0, 0.1f), foot + side}), colour);
        // A white veil over the right half turns the flat outline into two facets.
        c.Draw(Polygon({foot, top, top + side + V(0, 0.1f), foot + side}), Rgb(0xffffff, 0.25f));
        c.RadialGlow(top, 0.12f, Rgb(s.colour, 0.35f));
    }
}

void Desert(Canvas& c)
{
    c.VerticalGradient({Rgb(0xf8b56a), Rgb(0xfcd79a), Rgb(0xfff0cc)});
    const float h = c.Height();
    c.RadialGlow({0.7f, 0.3f * h}, 0.35f, Rgb(0xfff6d8, 0.9f));
    c.Draw(Circle({0.7f, 0.3f * h}, 0.09f), Rgb(0xfff4d0));
    // Each dune fills everything below its line, so they go from the far, pale one to the near,
    // dark one; in another order a far dune would bury the nearer ones.
    c.Draw(Hill(c, 0.62f * h, 0.03f, 1.2f, 0.1f), Rgb(0xe9b06a));
    c.Draw(Hill(c, 0.72f * h, 0.04f, 0.9f, 0.6f), Rgb(0xdc9850));
    c.Draw(Hill(c, 0.84f * h, 0.035f, 1.4f, 0.3f), Rgb(0xc98340));
}

void Galaxy(Canvas& c)
{
    c.VerticalGradient({Rgb(0x060920), Rgb(0x140c3c), Rgb(0x0a1030)});
    const float h = c.Height();
    // The nebula: overlapping soft clouds along a diagonal band.
    for (int i = 0; i < 14; ++i) {
        // Runs from 0 to 1 over the 14 clouds, so the 13 has to follow the loop's count. The band
        // climbs from 0.75 of the height on the left to 0.30 on the right, and the scatter keeps
        // it from looking like a string of beads.
        const float t = static_cast<float>(i) / 13.0f;
        const V p{0.1f + 0.8f * t + 0.1f * (Scatter(151, i) - 0.5f), (0.75f - 0.45f * t) * h + 0.1f * Scatter(152, i)};
        const Colour colour = i % 3 == 0 ? Rgb(0xd04fb0, 0.3f) : i % 3 == 1 ? Rgb(0x5a6cf0, 0.3f) : Rgb(0x9a4fe0, 0.3f);
        c.RadialGlow(p, 0.15f + 0.12f * Scatter(153, i), colour);
    }
    Stars(c, 160, 160, 0.0f, h, 0.9f);
    for (int i = 0; i < 6; ++i) {
        const V p{Scatter(170, i), h * Scatter(171, i)};
        c.Draw(Star(p, 0.018f, 0.003f, 4), Rgb(0xffffff, 0.9f));
        c.RadialGlow(p, 0.03f, Rgb(0xbfd0ff, 0.5f));
    }
}

void HeatDust(Canvas& c)
{
    c.VerticalGradient({Rgb(0xc9753c), Rgb(0xe9a45e), Rgb(0xf6d3a0)});
    const float h = c.Height();
    c.RadialGlow({0.35f, 0.35f * h}, 0.5f, Rgb(0xfff0c0, 0.7f));
    c.Draw(Circle({0.35f, 0.35f * h}, 0.11f), Rgb(0xfff3d2, 0.9f));
    // Mesas far off, then bands of blown dust.
    c.Draw(Polygon({{-0.05f, 0.72f * h}, {0.1f, 0.6f * h}, {0.3f, 0.6f * h}, {0.36f, 0.72f * h}}), Rgb(0xb86a3a, 0.8f));
    c.Draw(Polygon({{0.55f, 0.72f * h}, {0.62f, 0.64f * h}, {0.9f, 0.64f * h}, {1.05f, 0.72f * h}}),
           Rgb(0xb86a3a, 0.8f));
    // Comes after the mesas, so that its crests overlap their feet.
    c.Draw(Hill(c, 0.72f * h, 0.01f, 2.0f, 0.0f), Rgb(0xd08a50));
    for (int i = 0; i < 7; ++i) {
        const float y = (0.15f + 0.12f * static_cast<float>(i)) * h;
        // The streaks run 0.2 past both sides, which keeps their soft ends off the canvas. They
        // lie from 0.15 to 0.87 of the height.
        c.DrawSoft(Rect({-0.2f, y - 0.006f}, {1.2f, y + 0.006f}), Rgb(0xfff0d8, 0.25f), 0.02f);
    }
    // Stars serves for grains of dust here: faint white dots over the lower half.
    Stars(c, 180, 60, 0.5f * h, h, 0.35f);
}

// Three strokes through the centre, 60 degrees apart, make the six arms. Each has a wider bluish
// stroke under the white one, as a white flake would be lost on the pale sky.
void Flake(Canvas& c, V at, float r, float alpha)
{
    for (int k = 0; k < 3; ++k) {
        const float a = glm::radians(60.0f * static_cast<float>(k) + 90.0f);
        const V d = r * V(std::cos(a), std::sin(a));
        c.Draw(Segment(at - d, at + d, 0.14f * r), Rgb(0x6fa9d6, 0.5f * alpha));
        c.Draw(Segment(at - d, at + d, 0.08f * r), Rgb(0xffffff, alpha));
    }
}

void IceSnow(Canvas& c)
{
    c.VerticalGradient({Rgb(0x8ccbef), Rgb(0xc8e8fa), Rgb(0xf4fbff)});
    const float h = c.Height();
    // Far peaks, snowfields, and flakes tinted a little so they read against the pale sky.
    c.Draw(Polygon({{-0.1f, 0.74f * h},
                    {0.15f, 0.56f * h},
                    {0.3f, 0.66f * h},
                    {0.5f, 0.5f * h},
                    {0.72f, 0.64f * h},
                    {0.86f, 0.57f * h},
                    {1.1f, 0.72f * h},
                    {1.1f, 0.8f * h},
                    {-0.1f, 0.8f * h}}),
           Rgb(0xa9cde6));
    // These are the three summits of the range above, repeated by hand: move a summit there and
    // its snow cap has to move here too.
    for (const glm::vec2 peak : {glm::vec2(0.15f, 0.56f), glm::vec2(0.5f, 0.5f), glm::vec2(0.86f, 0.57f)})
        c.Draw(
            Polygon(
                {{peak.x - 0.06f, (peak.y + 0.04f) * h}, {peak.x, peak.y * h}, {peak.x + 0.06f, (peak.y + 0.04f) * h}}),
            Rgb(0xf4fbff));
    c.Draw(Hill(c, 0.74f * h, 0.035f, 1.1f, 0.2f), Rgb(0xdcefff));
    c.Draw(Hill(c, 0.84f * h, 0.03f, 1.6f, 0.7f), Rgb(0xffffff));
    // The flakes' centres stay in the upper 0.72 of the height, above the mean line of the
    // snowfields, where white on white would not show.
    for (int i = 0; i < 26; ++i)
        Flake(c, {Scatter(190, i), 0.72f * h * Scatter(191, i)}, 0.016f + 0.026f * Scatter(192, i),
              0.75f + 0.25f * Scatter(193, i));
}

void MilkHoney(Canvas& c)
{
    c.VerticalGradient({Rgb(0xfff5dc), Rgb(0xffe1a0), Rgb(0xf6c35a)});
    const float h = c.Height();
    // A faint honeycomb.
    const float r = 0.07f;
    for (int row = 0; row < 16; ++row)
        for (int k = 0; k < 8; ++k) {
            // Corners at 30, 90, 150 degrees and so on put a point at the top of each cell. Such
            // cells repeat about 1.73 radii across and 1.5 down, with odd rows moved by half a
            // cell, hence the 1.75 and the 0.5 * (row % 2).
            const V p{(static_cast<float>(k) + 0.5f * (row % 2)) * r * 1.75f, static_cast<float>(row) * r * 1.5f};
            std::vector<V> hex;
            for (int i = 0; i < 6; ++i) {
                const float a = glm::radians(60.0f * static_cast<float>(i) + 30.0f);
                hex.push_back(p + r * V(std::cos(a), std::sin(a)));
            }
            for (int i = 0; i < 6; ++i)
                c.Draw(Segment(hex[i], hex[(i + 1) % 6], 0.003f), Rgb(0xe0a540, 0.35f));
        }
    // Honey runs down from the top, milk waves at the bottom.
    c.Draw(Rect({-0.1f, -0.1f}, {1.1f, 0.06f}), Rgb(0xf0a91e));
    for (int i = 0; i < 5; ++i) {
        const float x = 0.1f + 0.2f * static_cast<float>(i);
        const float len = 0.08f + 0.16f * Scatter(200, i);
        // The drips start at the top edge, inside the band of honey that reaches down to 0.06, so
        // no seam shows. The slightly wider circle makes the hanging drop.
        c.Draw(Segment({x, 0.0f}, {x, len}, 0.03f), Rgb(0xf0a91e));
        c.Draw(Circle({x, len + 0.01f}, 0.036f), Rgb(0xf0a91e));
        c.Draw(Circle({x - 0.01f, len}, 0.01f), Rgb(0xffe08a));
    }
    c.Draw(Hill(c, 0.82f * h, 0.02f, 2.5f, 0.0f), Rgb(0xfffdf6));
    c.Draw(Hill(c, 0.9f * h, 0.015f, 3.0f, 0.4f), Rgb(0xf4efe4));
}

// The trunk is eight short segments. The lean grows with the square of the height, so halfway up
// only a quarter of it is reached and the trunk bends rather than tilts. After the loop prev is
// the top of the trunk, from which leaves and coconuts are placed; their sizes do not follow the
// height.
void Palm(Canvas& c, V foot, float height, float lean)
{
    const Colour trunk = Rgb(0x8a5a30);
    V prev = foot;
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        const V p = foot + V(lean * t * t, -height * t);
        c.Draw(Segment(prev, p, 0.018f - 0.006f * t), i % 2 ? trunk : Shade(trunk, 1.15f));
        prev = p;
    }
    for (int k = 0; k < 6; ++k) {
        // From -160 to -20 degrees in steps of 28; negative angles point upwards, as y grows
        // downwards. The 0.45 added to the sine pulls the tips down, so the outer leaves droop.
        const float a = -160.0f + 28.0f * static_cast<float>(k);
        const float rad = glm::radians(a);
        const V tip = prev + 0.13f * V(std::cos(rad), std::sin(rad) + 0.45f);
        c.Draw(Ellipse(0.5f * (prev + tip), {0.075f, 0.018f}, a + 12.0f), Rgb(0x3e9a45));
    }
    for (int k = 0; k < 3; ++k)
        c.Draw(Circle(prev + V(-0.015f + 0.015f * k, 0.02f), 0.013f), Rgb(0x5a3a1c));
}

void SandCoconuts(Canvas& c)
{
    c.VerticalGradient({Rgb(0x5cc6ee), Rgb(0xa6e4f6), Rgb(0xd8f6fa)});
    const float h = c.Height();
    Cloud(c, {0.3f, 0.2f * h}, 0.04f, 0.85f);
    c.Draw(Rect({-0.1f, 0.62f * h}, {1.1f, 0.74f * h}), Rgb(0x2cb8c8)); // the sea
    c.Draw(Rect({-0.1f, 0.62f * h}, {1.1f, 0.635f * h}), Rgb(0x1a9ab0));
    c.Draw(Hill(c, 0.74f * h, 0.012f, 2.0f, 0.2f), Rgb(0xf4dca2));
    // The palms stand at the sides and lean towards each other, which leaves the middle free.
    Palm(c, {0.16f, 0.86f * h}, 0.45f, 0.12f);
    Palm(c, {0.86f, 0.82f * h}, 0.36f, -0.1f);
}

void Volcano(Canvas& c)
{
    c.VerticalGradient({Rgb(0x1e0a0e), Rgb(0x4a1410), Rgb(0x8a2a12)});
    const float h = c.Height();
    const V crater{0.5f, 0.52f * h};
    c.RadialGlow(crater, 0.45f, Rgb(0xff7a2a, 0.7f));
    // The cone's flat top runs from 0.38 to 0.62, the crater's centre plus and minus the 0.12 that
    // the glowing ellipse below uses, so these numbers change together. Drawn over the glow, the
    // cone hides its lower part.
    c.Draw(Polygon({{-0.1f, h + 0.05f}, {0.38f, crater.y}, {0.62f, crater.y}, {1.1f, h + 0.05f}}), Rgb(0x2a1414));
    c.Draw(Ellipse(crater, {0.12f, 0.02f}), Rgb(0xffb040));
    const Colour lava = Rgb(0xff6a1a, 0.9f);
    c.Draw(Segment(crater + V(-0.04f, 0.01f), crater + V(-0.12f, 0.2f), 0.012f), lava);
    // Starts where the first stretch of lava ended, so the two read as one bent stream.
    c.Draw(Segment(crater + V(-0.12f, 0.2f), crater + V(-0.1f, 0.42f), 0.01f), lava);
    c.Draw(Segment(crater + V(0.05f, 0.01f), crater + V(0.16f, 0.3f), 0.01f), lava);
    for (int i = 0; i < 26; ++i) {
        const V p = crater + V(0.5f * (Scatter(210, i) - 0.5f), -0.5f * Scatter(211, i));
        c.Draw(Circle(p, 0.004f + 0.006f * Scatter(212, i)), Rgb(0xffb050, 0.8f));
    }
}

// An arena: tiers in the arena's own hue under a ring of floodlights; arenas differ in hue,
// in how late the evening is, and in how many lights ring them and how high.
struct ArenaLook {
    // In degrees, not negative; it also picks the seed of the arena's stars.
    float hue;
    float dusk; // 0 deep night .. 1 early evening
    int lights;
    // How far the middle of the ring of lights is raised above the middle of the arena.
    float ringHeight;
};

void Arena(Canvas& c, const ArenaLook& look)
{
    const float hue = look.hue;
    // The dusk lifts the base brightness from 0.14 to 0.44. The brightest sky colour adds 0.34 and
    // so stays at 0.78 or less, within what Hsv expects.
    const float v = 0.14f + 0.3f * look.dusk;
    c.VerticalGradient({Hsv(hue, 0.5f, v), Hsv(hue, 0.45f, v + 0.18f), Hsv(hue, 0.35f, v + 0.34f)});
    const float h = c.Height();
    const V centre{0.5f, 0.64f * h};
    c.RadialGlow(centre - V(0, 0.15f), 0.7f, Hsv(hue, 0.4f, 0.9f, 0.35f));
    c.Draw(Ellipse(centre, {0.75f, 0.3f}), Hsv(hue, 0.5f, 0.22f));
    // Each tier is smaller, a little lower and brighter than the one before, so they must be drawn
    // from the outside in to leave a rim of each visible.
    for (int t = 0; t < 3; ++t) // tiers
        c.Draw(Ellipse(centre + V(0, 0.02f * t), {0.66f - 0.08f * t, 0.25f - 0.035f * t}),
               Hsv(hue, 0.45f, 0.3f + 0.07f * static_cast<float>(t)));
    c.Draw(Ellipse(centre + V(0, 0.07f), {0.4f, 0.13f}), Hsv(hue, 0.35f, 0.75f));
    for (int i = 0; i < look.lights; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(look.lights);
        const V p = centre - V(0, look.ringHeight) + V(0.72f * std::cos(a), 0.28f * std::sin(a));
        c.RadialGlow(p, 0.08f, Hsv(hue, 0.15f, 1.0f, 0.7f));
        c.Draw(Circle(p, 0.012f), Rgb(0xffffff));
    }
    // The later the evening, the more stars: 40 at dusk 0, 20 at 0.5. The hues in Arenas lie at
    // least 35 apart, so the five seeds that Stars uses do not overlap between arenas.
    Stars(c, static_cast<std::uint32_t>(hue) + 300, static_cast<int>(40 * (1.0f - look.dusk)), 0.0f, 0.3f * h, 0.6f);
}

void Tutorial(Canvas& c)
{
    c.VerticalGradient({Rgb(0xb9e2fb), Rgb(0xe3f3fb), Rgb(0xf2f8ec)});
    const float h = c.Height();
    c.Draw(Hill(c, 0.8f * h, 0.015f, 0.8f, 0.0f), Rgb(0xc8e8b4));
}

struct Backdrop {
    // Also the key that callers pass as the stage. The table uses string literals, so the views
    // that Names hands out stay valid.
    std::string_view name;
    void (*draw)(Canvas&);
};

// ArenaOf refers to these by position, so a new look goes at the end; inserting one earlier would
// shift the arenas after it.
constexpr ArenaLook Arenas[] = {
    {0, 0.2f, 18, 0.16f},   {95, 0.7f, 12, 0.1f},    {200, 0.5f, 24, 0.2f}, {160, 0.0f, 16, 0.12f},
    {235, 0.1f, 20, 0.24f}, {280, 0.45f, 14, 0.16f}, {325, 0.8f, 22, 0.2f}, {45, 0.3f, 28, 0.26f},
};

// The table holds plain function pointers, which cannot carry a look with them, so each arena gets
// a function of its own. The index must be within Arenas, 0 to 7.
template <int Index>
void ArenaOf(Canvas& c)
{
    Arena(c, Arenas[Index]);
}

// The order here is the order of Names. The arenas' numbers skip 17, where the volcano stands, so
// "arena-18" takes look 7 and not 8.
constexpr Backdrop Backdrops[] = {
    {"air-sky", AirSky},      {"milk-honey", MilkHoney}, {"ice-snow", IceSnow},    {"sand-coconuts", SandCoconuts},
    {"heat-dust", HeatDust},  {"desert", Desert},        {"balloons", Balloons},   {"galaxy", Galaxy},
    {"crystals", Crystals},   {"arena-10", ArenaOf<0>},  {"arena-11", ArenaOf<1>}, {"arena-12", ArenaOf<2>},
    {"arena-13", ArenaOf<3>}, {"arena-14", ArenaOf<4>},  {"arena-15", ArenaOf<5>}, {"arena-16", ArenaOf<6>},
    {"volcano", Volcano},     {"arena-18", ArenaOf<7>},  {"tutorial", Tutorial},
};

// Returns a pointer into the static table, or null for a name that is not in it. With a name
// entered twice the first entry would win.
const Backdrop* Find(std::string_view name)
{
    for (const Backdrop& b : Backdrops)
        if (b.name == name)
            return &b;
    return nullptr;
}

} // namespace

std::vector<std::string_view> Names()
{
    std::vector<std::string_view> names;
    for (const Backdrop& b : Backdrops)
        names.push_back(b.name);
    return names;
}

std::optional<engine::render::Image> Picture(std::string_view stage)
{
    const Backdrop* b = Find(stage);
    if (!b)
        return std::nullopt;
    Canvas canvas(Width, Height);
    b->draw(canvas);
    return canvas.ToImage();
}

// Runs the same painter as Picture on a canvas of the preview's size, then adds a small piece of
// board in front.
std::optional<engine::render::Image> Preview(std::string_view stage)
{
    const Backdrop* b = Find(stage);
    if (!b)
        return std::nullopt;
    Canvas canvas(PreviewWidth, PreviewHeight);
    b->draw(canvas);
    // A row of plates with three cubes, so the card reads as a place to play.
    const float floor = 0.92f * canvas.Height();
    canvas.DrawSoft(Ellipse({0.5f, floor + 0.03f}, {0.42f, 0.04f}), Rgb(0x000000, 0.25f), 0.03f);
    for (int i = 0; i < 4; ++i) {
        // The plates' centres are at 0.23, 0.41, 0.59 and 0.77; at 0.16 wide each they leave 0.02
        // between them. The cubes below use the first and the third.
        const float x = 0.23f + 0.18f * static_cast<float>(i);
        canvas.Draw(Rect({x - 0.08f, floor - 0.02f}, {x + 0.08f, floor + 0.015f}, 0.012f), Rgb(0xf4f1ea));
        canvas.Draw(Rect({x - 0.08f, floor + 0.005f}, {x + 0.08f, floor + 0.015f}, 0.006f), Rgb(0xc9c4b8));
    }
    const auto cube = [&](float x, float bottom, std::uint32_t colour) {
        const glm::vec2 lo{x - 0.07f, bottom - 0.14f}, hi{x + 0.07f, bottom};
        // The darker body shows only as a 0.012 strip at the bottom, where the bright face on top
        // of it stops short. The pale bar is the light on the upper edge.
        canvas.Draw(Rect(lo, hi, 0.025f), Shade(Rgb(colour), 0.8f));
        canvas.Draw(Rect(lo, hi - glm::vec2(0, 0.012f), 0.025f), Rgb(colour));
        canvas.Draw(Rect(lo + 0.015f, {hi.x - 0.015f, lo.y + 0.04f}, 0.015f), Rgb(0xffffff, 0.35f));
    };
    cube(0.23f, floor - 0.022f, 0xe8483c);
    // The second cube of the stack: the first is 0.14 tall and ends at floor - 0.162, so a bottom
    // at floor - 0.17 leaves a thin gap between them.
    cube(0.23f, floor - 0.17f, 0x3a7de8);
    cube(0.59f, floor - 0.022f, 0x3a7de8);
    return canvas.ToImage();
}

} // namespace quadlo::app::scenes::art::backgrounds
