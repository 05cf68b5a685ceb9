/*
 * Paints the pictures on the sides of the cube skins, one function for each design, in coordinates
 * from 0 to 1 with y growing downwards. A function lays its background first and then paints
 * shapes over it, so the order of calls decides what stays visible. Shapes may run past the
 * border, which is used to hide their ends. Irregular details come from Scatter, called with a
 * constant that differs by property and an index, so the functions keep no random state of their
 * own; its results are used as fractions of 1.
 */
#include "app/scenes/art/SkinFaces.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace quadlo::app::scenes::art::faces {
namespace {

using V = glm::vec2;
constexpr V Mid{0.5f, 0.5f};

// Angles are in degrees with 0 pointing right, and because y grows downwards they run clockwise on
// the picture: 90 is down and 270 is up. Polar(Mid, 0.2f, 90) is (0.5, 0.7).
V Polar(V centre, float radius, float degrees)
{
    const float a = glm::radians(degrees);
    return centre + radius * V(std::cos(a), std::sin(a));
}

// A soft light from the top left over the whole face: cubes read as rounded toys.
void Gloss(Canvas& c, float strength)
{
    // `strength` is the highlight's alpha. Callers draw it last so that it lies over the finished
    // pattern.
    c.DrawSoft(Ellipse({0.3f, 0.22f}, {0.32f, 0.16f}, -30.0f), WithAlpha(Rgb(0xffffff), strength), 0.12f);
}

void Stroke(Canvas& c, V a, V b, float width, Colour colour)
{
    // Segment takes half the thickness, while callers of Stroke give the full width.
    c.Draw(Segment(a, b, 0.5f * width), colour);
}

} // namespace

void BlackHole(Canvas& c)
{
    c.Fill(Rgb(0x0a0612));
    for (int i = 0; i < 14; ++i)
        c.Draw(Circle({Scatter(1, i), Scatter(2, i)}, 0.004f + 0.006f * Scatter(3, i)), Rgb(0xe8e0ff, 0.8f));
    // Comes after the stars, so those near the middle are tinted by it.
    c.RadialGlow(Mid, 0.62f, Rgb(0x7b2fb8, 0.9f));
    // The accretion disc as a spiral of arcs, hot inside, cooling outwards.
    const std::array<Colour, 6> heat = {Rgb(0xfff1b0), Rgb(0xffc04a), Rgb(0xff8a2a),
                                        Rgb(0xe0503a), Rgb(0xb03a8a), Rgb(0x6a2ca0)};
    for (int i = 5; i >= 0; --i) {
        // Each ring starts 40 degrees after the one inside it and spans 230, which makes the open
        // ends wind into a spiral. The outermost runs from 200 to 430 degrees; the end is passed
        // on beyond 360 without wrapping.
        const float from = 40.0f * static_cast<float>(i);
        c.Draw(Arc(Mid, 0.17f + 0.05f * static_cast<float>(i), 0.016f, from, from + 230.0f), heat[i]);
    }
    // Blots out the glow in the middle, and the bright ring at 0.155 then covers the disc's edge.
    c.Draw(Circle(Mid, 0.15f), Rgb(0x000000));
    c.Draw(Annulus(Mid, 0.155f, 0.008f), Rgb(0xfff4c8));
}

void Cheese(Canvas& c)
{
    c.Fill(Rgb(0xf7c948));
    struct Hole {
        float x, y, r;
    };
    static constexpr Hole Holes[] = {{0.25f, 0.28f, 0.12f}, {0.7f, 0.2f, 0.07f},   {0.62f, 0.58f, 0.15f},
                                     {0.22f, 0.72f, 0.08f}, {0.86f, 0.86f, 0.06f}, {0.42f, 0.9f, 0.05f},
                                     {0.9f, 0.45f, 0.05f},  {0.08f, 0.48f, 0.04f}};
    for (const Hole& h : Holes) {
        c.Draw(Circle({h.x, h.y}, h.r), Rgb(0xc8891c));
        // A smaller, lighter disc moved down and to the right leaves a dark crescent at the upper
        // left, so the hole looks sunken. For r 0.15 the shift is 0.03 and the radius 0.117.
        c.Draw(Circle({h.x + 0.2f * h.r, h.y + 0.2f * h.r}, 0.78f * h.r), Rgb(0xe0a52e));
    }
    Gloss(c, 0.25f);
}

void Blue(Canvas& c)
{
    // Studs of a toy brick.
    c.Fill(Rgb(0x3f86f0));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const V p{0.2f + 0.3f * i, 0.2f + 0.3f * j};
            // Three discs make a stud, back to front: a shadow shifted down and right, the stud
            // itself, and a highlight shifted up and left.
            c.Draw(Circle(p + V(0.012f, 0.02f), 0.1f), Rgb(0x1f4fa8));
            c.Draw(Circle(p, 0.1f), Rgb(0x5c9cff));
            c.Draw(Circle(p - V(0.02f, 0.02f), 0.05f), Rgb(0xa8ccff));
        }
}

void Grey(Canvas& c)
{
    // A riveted steel plate.
    c.Fill(Rgb(0x8a9099));
    for (int i = 0; i < 64; ++i) {
        // Lines are 1/64 apart, about 0.0156, but 0.006 thick, so the base grey shows between them
        // like brushed metal.
        const float y = (static_cast<float>(i) + 0.5f) / 64.0f;
        c.Draw(Rect({0, y - 0.003f}, {1, y + 0.003f}), Scatter(7, i) > 0.5f ? Rgb(0x9aa1aa) : Rgb(0x7b818a));
    }
    // Four thin bars make the frame, leaving the brushed surface inside it untouched.
    for (const auto& r : {Rect({0.06f, 0.06f}, {0.94f, 0.1f}), Rect({0.06f, 0.9f}, {0.94f, 0.94f}),
                          Rect({0.06f, 0.06f}, {0.1f, 0.94f}), Rect({0.9f, 0.06f}, {0.94f, 0.94f})})
        c.Draw(r, Rgb(0x5d636b));
    for (const V p : {V(0.2f, 0.2f), V(0.8f, 0.2f), V(0.2f, 0.8f), V(0.8f, 0.8f)}) {
        c.Draw(Circle(p + V(0.01f, 0.012f), 0.05f), Rgb(0x4a4f56));
        c.Draw(Circle(p, 0.05f), Rgb(0xc3c8ce));
        c.Draw(Circle(p - V(0.012f, 0.012f), 0.02f), Rgb(0xeef0f2));
    }
}

void Green(Canvas& c)
{
    c.Fill(Rgb(0x3aa64a));
    for (int i = -5; i <= 5; ++i) {
        // Stripes lean one full width to the right on their way down, so those starting left of
        // the face are needed to fill its lower left. With i = -4 a stripe starts at -0.88 and
        // reaches the bottom at 0.12.
        const float o = 0.22f * static_cast<float>(i);
        c.Draw(Polygon({{o, 0}, {o + 0.1f, 0}, {o + 1.1f, 1}, {o + 1.0f, 1}}), Rgb(0x226e2f));
    }
    Gloss(c, 0.2f);
}

void Orange(Canvas& c)
{
    // Zigzag bands.
    c.Fill(Rgb(0xf0851c));
    for (int row = 0; row < 4; ++row) {
        const float y = 0.14f + 0.25f * static_cast<float>(row);
        for (int k = 0; k < 5; ++k) {
            // Each k draws one tooth, up to a peak at x and down again. Neighbours meet in the
            // valleys, for instance at 0.125, and the row spans -0.125 to 1.125, so its ends fall
            // outside the face.
            const float x = 0.25f * static_cast<float>(k);
            Stroke(c, {x - 0.125f, y + 0.06f}, {x, y - 0.06f}, 0.06f, Rgb(0xffd08a));
            Stroke(c, {x, y - 0.06f}, {x + 0.125f, y + 0.06f}, 0.06f, Rgb(0xffd08a));
        }
    }
}

void Red(Canvas& c)
{
    // Nested rounded squares, like a target.
    c.Fill(Rgb(0xd62f2a));
    for (int i = 0; i < 4; ++i) {
        // Insets of 0.09, 0.19, 0.29 and 0.39, painted from large to small, so each square leaves
        // just a ring of the one before it.
        const float in = 0.09f + 0.1f * static_cast<float>(i);
        c.Draw(Rect({in, in}, {1 - in, 1 - in}, 0.08f), i % 2 == 0 ? Rgb(0x8e1a17) : Rgb(0xf25a4f));
    }
    c.Draw(Circle(Mid, 0.05f), Rgb(0xffd0c8));
}

void Yellow(Canvas& c)
{
    c.Fill(Rgb(0xffe14a));
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if ((i + j) % 2 == 0)
                c.Draw(Rect({0.25f * i, 0.25f * j}, {0.25f * (i + 1), 0.25f * (j + 1)}), Rgb(0xd9a514));
}

void Cow(Canvas& c)
{
    c.Fill(Rgb(0xf6f3ec));
    // Each spot a cluster of overlapping blobs.
    struct Spot {
        float x, y, r;
    };
    static constexpr Spot Spots[] = {{0.22f, 0.25f, 0.14f}, {0.72f, 0.18f, 0.1f},  {0.68f, 0.68f, 0.17f},
                                     {0.18f, 0.78f, 0.09f}, {0.98f, 0.45f, 0.08f}, {0.45f, 0.5f, 0.05f}};
    for (int s = 0; s < 6; ++s) {
        const Spot& spot = Spots[s];
        for (int k = 0; k < 4; ++k) {
            // The four blobs sit a quarter turn apart, and the turn of up to 40 degrees depends on
            // the spot alone, so they keep their spacing. Their centres are 0.55 r out and their
            // radii at least 0.55 r, so each reaches the middle and no hole opens there.
            const V offset = Polar({0, 0}, 0.55f * spot.r, 90.0f * k + 40.0f * Scatter(11, s));
            c.Draw(Circle(V(spot.x, spot.y) + offset, spot.r * (0.55f + 0.3f * Scatter(12, s * 4 + k))), Rgb(0x1c1a19));
        }
    }
}

void Rock(Canvas& c)
{
    c.Fill(Rgb(0x5a5048));
    // Facets on a jittered grid, each its own shade, with dark cracks between.
    constexpr int N = 4;
    // Four cells need five corners each way. Cells share these corners, so neighbouring facets
    // follow the same jittered line.
    V grid[N + 1][N + 1];
    for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i) {
            const bool edge = i == 0 || j == 0 || i == N || j == N;
            // Border corners stay put so the facets reach the edge of the face. Inner ones move by
            // at most 0.07 on each axis, and with cells 0.25 wide two neighbours stay at least
            // 0.11 apart and cannot swap places.
            const V jitter = edge ? V(0) : V(Scatter(21, j * 9 + i) - 0.5f, Scatter(22, j * 9 + i) - 0.5f) * 0.14f;
            grid[j][i] = V(i, j) / static_cast<float>(N) + jitter;
        }
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            const float shade = 0.82f + 0.3f * Scatter(23, j * N + i);
            // Shrinking each facet by 0.012 leaves cracks of about twice that, where the dark fill
            // shows.
            const Shape facet =
                Grow(Polygon({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}), -0.012f);
            c.Draw(facet, Shade(Rgb(0x9a8f82), shade));
            // The same facet shrunk further and a little lighter, which makes its middle look
            // raised.
            c.Draw(Grow(Polygon({grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]}), -0.05f),
                   Shade(Rgb(0x9a8f82), shade + 0.08f));
        }
}

void Magic(Canvas& c)
{
    c.VerticalGradient({Rgb(0x5b34a8), Rgb(0x2b1660)});
    for (int i = 0; i < 10; ++i) {
        // Keeps star centres between 0.08 and 0.92. The big star follows after the loop, so it
        // covers small ones that land in the middle.
        const V p{0.08f + 0.84f * Scatter(31, i), 0.08f + 0.84f * Scatter(32, i)};
        const float r = 0.03f + 0.05f * Scatter(33, i);
        c.Draw(Star(p, r, 0.42f * r, 5, 30.0f * Scatter(34, i)), Rgb(0xffd64a));
    }
    c.Draw(Star(Mid, 0.22f, 0.09f, 5), Rgb(0xffe27a));
    c.Draw(Star(Mid, 0.12f, 0.05f, 5), Rgb(0xfff6c8));
}

void MagicCube(Canvas& c)
{
    c.Fill(Rgb(0x141414));
    static constexpr std::uint32_t Stickers[9] = {0xffffff, 0xffd500, 0xc41e3a, 0x0051ba, 0xff5800,
                                                  0x009e60, 0xffd500, 0xffffff, 0x0051ba};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Stickers of 0.29 at a pitch of 0.31 leave black gaps of 0.02. The colours are read
            // row by row from the top left.
            const V lo{0.04f + 0.31f * i, 0.04f + 0.31f * j};
            c.Draw(Rect(lo, lo + 0.29f, 0.05f), Rgb(Stickers[j * 3 + i]));
        }
}

void Saturn(Canvas& c)
{
    static constexpr std::uint32_t Bands[] = {0xf3dfb4, 0xdcae6c, 0xeccb91, 0xc98b4b, 0xe8c083,
                                              0xb9773f, 0xf0d6a2, 0xd6a163, 0xf3dfb4};
    const int n = static_cast<int>(std::size(Bands));
    for (int i = 0; i < n; ++i) {
        const float y0 = static_cast<float>(i) / n, y1 = static_cast<float>(i + 1) / n;
        // The bands cover the whole face, so no fill is needed. Each reaches 0.002 into the next,
        // which paints over it, so that no hairline opens between them.
        c.Draw(Rect({0, y0}, {1, y1 + 0.002f}), Rgb(Bands[i]));
    }
    c.Draw(Ellipse({0.68f, 0.62f}, {0.09f, 0.05f}), Rgb(0xb0683a)); // the storm
    // Starts and ends outside the face to hide the line's ends, and is see-through so the bands
    // stay visible beneath it.
    c.Draw(Segment({-0.1f, 0.66f}, {1.1f, 0.34f}, 0.03f), Rgb(0x5e4026, 0.55f)); // the ring's shadow
}

void Sun(Canvas& c)
{
    c.Fill(Rgb(0xff9a1a));
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        // Each ray is 22 degrees wide at its base, leaving 8 of every 30 free. The bases at 0.22
        // vanish under the disc of radius 0.3 painted next, and the tips at 0.7 run past the sides
        // of the face.
        c.Draw(Polygon({Polar(Mid, 0.22f, a - 11.0f), Polar(Mid, 0.7f, a), Polar(Mid, 0.22f, a + 11.0f)}),
               Rgb(0xffc93a));
    }
    c.Draw(Circle(Mid, 0.3f), Rgb(0xffe066));
    c.RadialGlow(Mid, 0.3f, Rgb(0xfffbe0, 0.9f));
}

void Box(Canvas& c)
{
    c.Fill(Rgb(0xc4935a));
    c.Draw(Rect({0, 0.47f}, {1, 0.53f}), Rgb(0xa8773f)); // the flaps' seam
    c.Draw(Rect({0.4f, 0}, {0.6f, 1}), Rgb(0xe3c590, 0.9f)); // tape
    const Colour ink = Rgb(0x5a3b1b);
    for (const float x : {0.12f, 0.24f}) {
        Stroke(c, {x, 0.9f}, {x, 0.72f}, 0.03f, ink);
        // The head's base at 0.74 overlaps the shaft, which ends at 0.72, so no gap shows between
        // them.
        c.Draw(Polygon({{x - 0.045f, 0.74f}, {x, 0.66f}, {x + 0.045f, 0.74f}}), ink);
    }
    // A wine glass: handle with care.
    c.Draw(Polygon({{0.74f, 0.66f}, {0.9f, 0.66f}, {0.86f, 0.76f}, {0.78f, 0.76f}}), ink);
    Stroke(c, {0.82f, 0.76f}, {0.82f, 0.88f}, 0.02f, ink);
    Stroke(c, {0.77f, 0.89f}, {0.87f, 0.89f}, 0.02f, ink);
}

void Pig(Canvas& c)
{
    c.Fill(Rgb(0xf5a9bb));
    c.Draw(Circle({0.2f, 0.62f}, 0.08f), Rgb(0xf58aa4, 0.7f));
    c.Draw(Circle({0.8f, 0.62f}, 0.08f), Rgb(0xf58aa4, 0.7f));
    for (const float x : {0.32f, 0.68f}) {
        c.Draw(Circle({x, 0.36f}, 0.06f), Rgb(0x2a1a1e));
        c.Draw(Circle({x - 0.018f, 0.34f}, 0.02f), Rgb(0xffffff));
    }
    // The darker ellipse is larger and lower than the one painted over it, ending at 0.75 against
    // 0.7, so a shaded rim shows under the snout.
    c.Draw(Ellipse({0.5f, 0.62f}, {0.18f, 0.13f}), Rgb(0xe57a93));
    c.Draw(Ellipse({0.5f, 0.6f}, {0.15f, 0.1f}), Rgb(0xf08ea6));
    c.Draw(Ellipse({0.44f, 0.62f}, {0.03f, 0.05f}), Rgb(0x9c3e56));
    c.Draw(Ellipse({0.56f, 0.62f}, {0.03f, 0.05f}), Rgb(0x9c3e56));
}

void Tesseract(Canvas& c)
{
    c.Fill(Rgb(0x0c1634));
    const Colour line = Rgb(0x5ae8ff);
    const V outer[4] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    const V inner[4] = {{0.33f, 0.33f}, {0.67f, 0.33f}, {0.67f, 0.67f}, {0.33f, 0.67f}};
    const auto lines = [&](float width, Colour colour) {
        // Corner i of one square is joined to corner i of the other, so both arrays must list
        // their corners in the same order. The modulo closes each square.
        for (int i = 0; i < 4; ++i) {
            Stroke(c, outer[i], outer[(i + 1) % 4], width, colour);
            Stroke(c, inner[i], inner[(i + 1) % 4], width, colour);
            Stroke(c, outer[i], inner[i], width, colour);
        }
    };
    // The wide, faint pass goes first and the thin, bright one over it, so the lines seem to glow.
    lines(0.08f, WithAlpha(line, 0.18f));
    lines(0.025f, line);
    c.RadialGlow(Mid, 0.25f, Rgb(0x9ff4ff, 0.5f));
}

void Apple(Canvas& c)
{
    c.VerticalGradient({Rgb(0xe5312f), Rgb(0xb81a22)});
    for (int i = 0; i < 26; ++i)
        c.Draw(Circle({Scatter(41, i), Scatter(42, i)}, 0.008f), Rgb(0xf9b0a0, 0.8f));
    // A soft patch with a small, sharp one over it gives the skin its shine; both come after the
    // speckles and cover them.
    c.DrawSoft(Ellipse({0.3f, 0.3f}, {0.12f, 0.2f}, 20.0f), Rgb(0xffffff, 0.55f), 0.06f);
    c.Draw(Ellipse({0.28f, 0.26f}, {0.03f, 0.07f}, 20.0f), Rgb(0xffffff, 0.8f));
}

void Burger(Canvas& c)
{
    c.Fill(Rgb(0xd88a38)); // the top bun
    for (int i = 0; i < 9; ++i)
        c.Draw(Ellipse({0.08f + 0.1f * i + 0.04f * Scatter(51, i), 0.08f + 0.16f * Scatter(52, i)}, {0.025f, 0.014f},
                       180.0f * Scatter(53, i)),
               Rgb(0xfff3d0));
    c.Draw(Rect({0, 0.34f}, {1, 0.44f}), Rgb(0x4fae43)); // lettuce, its edge waving
    for (int i = 0; i < 9; ++i)
        c.Draw(Circle({0.125f * i, 0.34f}, 0.05f), Rgb(0x4fae43));
    c.Draw(Rect({0, 0.44f}, {1, 0.5f}), Rgb(0xffc634)); // cheese with a few drips
    for (const float x : {0.2f, 0.55f, 0.85f})
        c.Draw(Polygon({{x - 0.07f, 0.49f}, {x + 0.07f, 0.49f}, {x, 0.6f}}), Rgb(0xffc634));
    c.Draw(Rect({0, 0.5f}, {1, 0.73f}), Rgb(0x5e321c)); // the patty
    // Painted after the patty so that it hangs over it.
    c.Draw(Polygon({{0.2f, 0.49f}, {0.34f, 0.49f}, {0.27f, 0.6f}}), Rgb(0xffc634));
    c.Draw(Rect({0, 0.73f}, {1, 1}), Rgb(0xc77a30)); // the bottom bun
    c.Draw(Rect({0, 0.73f}, {1, 0.76f}), Rgb(0xe8a860));
}

void Sushi(Canvas& c)
{
    c.Fill(Rgb(0x1b2820)); // nori
    c.Draw(Rect({0.1f, 0.1f}, {0.9f, 0.9f}, 0.18f), Rgb(0xf8f6ef)); // rice
    for (int i = 0; i < 40; ++i) {
        // Grain centres stay between 0.14 and 0.86, inside the rice. The salmon painted afterwards
        // covers those in the middle, so none lies on top of it.
        const V p{0.14f + 0.72f * Scatter(61, i), 0.14f + 0.72f * Scatter(62, i)};
        c.Draw(Ellipse(p, {0.022f, 0.01f}, 180.0f * Scatter(63, i)), Rgb(0xe4dfd2));
    }
    c.Draw(Rect({0.3f, 0.3f}, {0.7f, 0.7f}, 0.08f), Rgb(0xf47c57)); // salmon with its fat lines
    for (int i = 0; i < 3; ++i) {
        const float o = 0.12f * static_cast<float>(i);
        Stroke(c, {0.34f + o, 0.66f}, {0.42f + o, 0.34f}, 0.02f, Rgb(0xffc7ad));
    }
}

void Goldfish(Canvas& c)
{
    c.VerticalGradient({Rgb(0x7fd3f0), Rgb(0x2f8fcc)});
    const Colour body = Rgb(0xff8c1a);
    // Tail and fin come before the body, which then covers their joints: the tail begins at 0.68,
    // while the body reaches 0.73.
    c.Draw(Polygon({{0.68f, 0.5f}, {0.94f, 0.28f}, {0.88f, 0.5f}, {0.94f, 0.72f}}), Rgb(0xffb347)); // tail
    c.Draw(Polygon({{0.4f, 0.36f}, {0.52f, 0.2f}, {0.62f, 0.36f}}), Rgb(0xffb347)); // fin
    c.Draw(Ellipse({0.45f, 0.5f}, {0.28f, 0.17f}), body);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k) {
            // Odd rows move by 0.04, half a step, so the scales interlock.
            const V p{0.38f + 0.08f * k + 0.04f * (row % 2), 0.42f + 0.07f * row};
            // From 300 to 420 degrees the arc passes through 0, so each scale bulges to the right,
            // towards the tail.
            c.Draw(Arc(p, 0.04f, 0.006f, 300.0f, 420.0f), Rgb(0xd9650a)); // scales
        }
    c.Draw(Circle({0.27f, 0.46f}, 0.045f), Rgb(0xffffff));
    c.Draw(Circle({0.26f, 0.46f}, 0.025f), Rgb(0x101010));
    for (const V p : {V(0.16f, 0.22f), V(0.1f, 0.12f), V(0.2f, 0.08f)})
        c.Draw(Annulus(p, 0.025f, 0.006f), Rgb(0xffffff, 0.8f));
}

void Cat(Canvas& c)
{
    c.Fill(Rgb(0xe99a48));
    // Fur: short strokes, lighter and darker, combed downwards.
    for (int i = 0; i < 220; ++i) {
        const V p{Scatter(71, i), Scatter(72, i)};
        // Up to 0.015 to either side over a length of 0.05, so the strokes vary but still point
        // downwards.
        const float tilt = (Scatter(73, i) - 0.5f) * 0.03f;
        Stroke(c, p, p + V(tilt, 0.05f), 0.012f, Scatter(74, i) > 0.5f ? Rgb(0xf6b46a) : Rgb(0xcc7a30));
    }
    for (const float x : {0.38f, 0.5f, 0.62f}) // tabby stripes
        Stroke(c, {x, 0.04f}, {x, 0.2f}, 0.05f, Rgb(0xa95a1c));
    for (const float x : {0.3f, 0.7f}) {
        c.Draw(Ellipse({x, 0.42f}, {0.09f, 0.07f}), Rgb(0xb6e052));
        c.Draw(Ellipse({x, 0.42f}, {0.02f, 0.065f}), Rgb(0x161616));
    }
    c.Draw(Polygon({{0.45f, 0.58f}, {0.55f, 0.58f}, {0.5f, 0.64f}}), Rgb(0xf07a9a));
    // The two arcs mirror each other and meet at (0.5, 0.66) under the nose: this one begins there
    // at 0 degrees and the next ends there at 180.
    c.Draw(Arc({0.45f, 0.66f}, 0.05f, 0.008f, 0.0f, 150.0f), Rgb(0x5a2e10));
    c.Draw(Arc({0.55f, 0.66f}, 0.05f, 0.008f, 30.0f, 180.0f), Rgb(0x5a2e10));
    for (int i = -1; i <= 1; ++i) {
        // The rows are 0.03 apart at the cheek and 0.06 at the tips, so the whiskers fan out. The
        // next line mirrors them to the other side.
        Stroke(c, {0.36f, 0.62f + 0.03f * i}, {0.1f, 0.6f + 0.06f * i}, 0.008f, Rgb(0xffffff));
        Stroke(c, {0.64f, 0.62f + 0.03f * i}, {0.9f, 0.6f + 0.06f * i}, 0.008f, Rgb(0xffffff));
    }
}

void IceCube(Canvas& c)
{
    c.VerticalGradient({Rgb(0xeafaff), Rgb(0xa9dcf2)});
    // Each inner square is lighter than the one around it, which reads as a clear core behind
    // frosted edges.
    c.Draw(Rect({0.07f, 0.07f}, {0.93f, 0.93f}, 0.06f), Rgb(0xc2ebfb));
    c.Draw(Rect({0.14f, 0.14f}, {0.86f, 0.86f}, 0.04f), Rgb(0xd8f4ff));
    c.Draw(Polygon({{0.16f, 0.5f}, {0.5f, 0.16f}, {0.6f, 0.16f}, {0.16f, 0.6f}}), Rgb(0xffffff, 0.85f));
    c.Draw(Polygon({{0.5f, 0.84f}, {0.84f, 0.5f}, {0.84f, 0.56f}, {0.56f, 0.84f}}), Rgb(0xffffff, 0.6f));
    for (int i = 0; i < 7; ++i)
        c.Draw(Annulus({0.25f + 0.5f * Scatter(81, i), 0.25f + 0.5f * Scatter(82, i)}, 0.012f + 0.012f * Scatter(83, i),
                       0.004f),
               Rgb(0x8cc8e4));
}

namespace {

// One side of the die in the square at `origin` of side `size`, showing `value` pips.
void DieSide(Canvas& c, V origin, float size, int value)
{
    // Square corners fill the whole cell, so sides placed next to each other leave no gap; the
    // rounded square goes on top.
    c.Draw(Rect(origin, origin + V(size, size)), Rgb(0xfbfaf4));
    c.Draw(Rect(origin + V(0.05f, 0.05f) * size, origin + V(0.95f, 0.95f) * size, 0.12f * size), Rgb(0xffffff));
    // Pips on a 3 x 3 grid, by value: the middle for odd values, corners and sides for the rest.
    static constexpr V Grid[] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f},
                                 {0.75f, 0.5f},  {0.25f, 0.75f}, {0.75f, 0.75f}};
    // Row `value` lists that many indices into Grid, so `value` must be 1 to 6 to show pips. Five
    // is {0, 1, 3, 5, 6}, the four corners and the middle. Shorter rows are padded with zeros,
    // which is why the loop stops at the count and does not read the whole row.
    static constexpr int Layouts[7][7] = {
        {}, {3}, {1, 5}, {1, 3, 5}, {0, 1, 5, 6}, {0, 1, 3, 5, 6}, {0, 1, 2, 4, 5, 6}};
    const int count = value;
    for (int i = 0; i < count; ++i) {
        const V p = origin + Grid[Layouts[value][i]] * size;
        c.Draw(Circle(p, 0.09f * size), Rgb(0x1a1a1a));
        c.Draw(Circle(p + V(0.015f, 0.015f) * size, 0.06f * size), Rgb(0x333333));
    }
}

} // namespace

void Die(Canvas& c)
{
    DieSide(c, {0, 0}, 1.0f, 5);
}

void DieSides(Canvas& c)
{
    for (std::size_t k = 0; k < std::size(DieValues); ++k)
        DieSide(c, V(static_cast<float>(k % 3), static_cast<float>(k / 3)) / 3.0f, 1.0f / 3.0f, DieValues[k]);
}

void EightBall(Canvas& c)
{
    c.Fill(Rgb(0x111114));
    c.RadialGlow({0.36f, 0.32f}, 0.5f, Rgb(0x4a4a58, 0.8f));
    c.Draw(Circle(Mid, 0.27f), Rgb(0xfafafa));
    // The digit is two rings. The upper one reaches down to 0.499 and the lower one up to 0.473,
    // so they overlap and join, and both stay inside the white disc.
    c.Draw(Annulus({0.5f, 0.415f}, 0.062f, 0.022f), Rgb(0x111114));
    c.Draw(Annulus({0.5f, 0.575f}, 0.078f, 0.024f), Rgb(0x111114));
    c.DrawSoft(Ellipse({0.3f, 0.2f}, {0.12f, 0.05f}, -30.0f), Rgb(0xffffff, 0.35f), 0.05f);
}

void Football(Canvas& c)
{
    c.Fill(Rgb(0xf7f7f7));
    const Colour black = Rgb(0x222222);
    const auto pentagon = [&](V centre, float r, float turn) {
        std::vector<V> p;
        for (int i = 0; i < 5; ++i)
            p.push_back(Polar(centre, r, turn - 90.0f + 72.0f * i));
        return p;
    };
    const auto centre = pentagon(Mid, 0.17f, 0.0f);
    for (int i = 0; i < 5; ++i) {
        const V corner = centre[i];
        const V out = Mid + (corner - Mid) * 2.6f;
        Stroke(c, corner, out, 0.02f, Rgb(0x555555));
        // The extra half turn points the first corner of each outer pentagon back at the middle.
        // That corner lies 0.374 from Mid and the seam ends at 0.442, so the pentagon, painted
        // second, hides the seam's end.
        c.Draw(Polygon(pentagon(Mid + (corner - Mid) * 3.2f, 0.17f, 180.0f + 72.0f * i)), black);
    }
    // Last, so that it covers the starts of the five seams.
    c.Draw(Polygon(centre), black);
}

void Tomato(Canvas& c)
{
    c.Fill(Rgb(0xe5432b));
    for (int i = 0; i < 6; ++i) // the lobes
        c.DrawSoft(Arc(Mid, 0.42f, 0.01f, 60.0f * i - 20.0f, 60.0f * i + 20.0f), Rgb(0xa82616, 0.7f), 0.03f);
    c.DrawSoft(Ellipse({0.72f, 0.72f}, {0.1f, 0.06f}, -40.0f), Rgb(0xffffff, 0.5f), 0.04f);
    c.Draw(Star(Mid, 0.26f, 0.07f, 5), Rgb(0x2c7a2a));
    c.Draw(Circle(Mid, 0.05f), Rgb(0x4c9a3a));
}

void Elephant(Canvas& c)
{
    c.Fill(Rgb(0x6f7a86));
    for (int i = 0; i < 4; ++i) // the trunk's wrinkles run across the lower face
        c.Draw(Arc({0.5f, 0.6f + 0.08f * i}, 0.12f, 0.008f, 20.0f, 160.0f), Rgb(0x7a848e));
    // Covers the middle of the arcs just drawn, so their ends alone show beside the trunk.
    c.Draw(Rect({0.4f, 0.45f}, {0.6f, 1.0f}, 0.1f), Rgb(0x8b95a0));
    for (int i = 0; i < 5; ++i)
        Stroke(c, {0.42f, 0.55f + 0.09f * i}, {0.58f, 0.55f + 0.09f * i}, 0.012f, Rgb(0x6e7883));
    for (const float x : {0.28f, 0.72f}) {
        c.Draw(Circle({x, 0.34f}, 0.045f), Rgb(0x1e2226));
        c.Draw(Circle({x - 0.012f, 0.33f}, 0.014f), Rgb(0xffffff));
    }
    c.Draw(Polygon({{0.36f, 0.56f}, {0.4f, 0.6f}, {0.3f, 0.8f}, {0.26f, 0.76f}}), Rgb(0xfbf6e8)); // tusks
    // The mirror image of the tusk before it, each x replaced by 1 - x. Both come after the trunk
    // and so lie over its edges.
    c.Draw(Polygon({{0.64f, 0.56f}, {0.6f, 0.6f}, {0.7f, 0.8f}, {0.74f, 0.76f}}), Rgb(0xfbf6e8));
}

void Cactus(Canvas& c)
{
    c.Fill(Rgb(0x3f8a3a));
    for (int i = 0; i < 5; ++i) {
        const float x = 0.1f + 0.2f * static_cast<float>(i);
        // Runs 0.1 past the top and bottom, more than the corner radius of 0.07, so the rounded
        // ends stay out of sight.
        c.Draw(Rect({x - 0.07f, -0.1f}, {x + 0.07f, 1.1f}, 0.07f), Rgb(0x5cae4e));
        for (int k = 0; k < 5; ++k) {
            // Odd ribs move their spines down by 0.1, half a step, so neighbouring clusters do not
            // line up.
            const V p{x, 0.1f + 0.2f * k + 0.1f * (i % 2)};
            c.Draw(Circle(p, 0.018f), Rgb(0xf4f0d8));
            Stroke(c, p, p + V(-0.04f, -0.03f), 0.006f, Rgb(0xf4f0d8));
            Stroke(c, p, p + V(0.04f, -0.03f), 0.006f, Rgb(0xf4f0d8));
        }
    }
}

void Alarm(Canvas& c)
{
    c.Fill(Rgb(0xd33a2c));
    c.Draw(Circle(Mid, 0.43f), Rgb(0xa82619));
    c.Draw(Circle(Mid, 0.39f), Rgb(0xfdfbf5));
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * static_cast<float>(i);
        // Angle 0 is at three o'clock and hours are 30 degrees apart, so multiples of three are
        // the quarters and get longer, thicker marks.
        Stroke(c, Polar(Mid, i % 3 == 0 ? 0.28f : 0.32f, a), Polar(Mid, 0.35f, a), i % 3 == 0 ? 0.03f : 0.015f,
               Rgb(0x2a2a2a));
    }
    Stroke(c, Mid, Polar(Mid, 0.18f, 210.0f), 0.04f, Rgb(0x1e1e1e)); // ten past ten
    Stroke(c, Mid, Polar(Mid, 0.28f, 300.0f), 0.028f, Rgb(0x1e1e1e));
    Stroke(c, Mid, Polar(Mid, 0.3f, 80.0f), 0.01f, Rgb(0xd33a2c));
    // Drawn last to cover the point where the hands meet.
    c.Draw(Circle(Mid, 0.03f), Rgb(0x1e1e1e));
}

void Castle(Canvas& c)
{
    c.Fill(Rgb(0x857a68)); // mortar
    constexpr int Rows = 8;
    for (int row = 0; row < Rows; ++row) {
        const float y = static_cast<float>(row) / Rows;
        const float offset = row % 2 == 0 ? 0.0f : 0.125f;
        // Starts at -1 because odd rows move right by half a brick: the brick at -0.125 fills the
        // space this leaves on the left. In even rows that first brick lies outside the face.
        for (int k = -1; k < 4; ++k) {
            const float x = offset + 0.25f * static_cast<float>(k);
            // k + 1 runs from 0 to 4, so steps of 8 give each brick an index of its own.
            const float shade = 0.9f + 0.2f * Scatter(91, row * 8 + k + 1);
            c.Draw(Rect({x + 0.012f, y + 0.012f}, {x + 0.25f - 0.012f, y + 1.0f / Rows - 0.012f}, 0.015f),
                   Shade(Rgb(0xc2b69f), shade));
        }
    }
    // A radius of 0.16 is half the width of 0.32, which makes the top a half circle. The lighter
    // gate inside keeps the same ratio, leaving an even frame of 0.03.
    c.Draw(Rect({0.34f, 0.58f}, {0.66f, 1.02f}, 0.16f), Rgb(0x4e331f)); // an arched gate
    c.Draw(Rect({0.37f, 0.61f}, {0.63f, 1.02f}, 0.13f), Rgb(0x6b4529));
    for (int i = 0; i < 3; ++i)
        Stroke(c, {0.43f + 0.07f * i, 0.64f}, {0.43f + 0.07f * i, 1.0f}, 0.012f, Rgb(0x3a2616));
    for (const float x : {0.18f, 0.82f})
        c.Draw(Rect({x - 0.025f, 0.2f}, {x + 0.025f, 0.38f}, 0.02f), Rgb(0x2c241c)); // arrow slits
}

void Tooth(Canvas& c)
{
    c.VerticalGradient({Rgb(0xa8ecdf), Rgb(0x7fd6c6)});
    const Colour white = Rgb(0xffffff);
    // Crown, cusps and roots are separate shapes in one white, so their overlaps merge into a
    // single outline.
    c.Draw(Rect({0.24f, 0.22f}, {0.76f, 0.58f}, 0.12f), white);
    c.Draw(Circle({0.36f, 0.26f}, 0.12f), white);
    c.Draw(Circle({0.64f, 0.26f}, 0.12f), white);
    c.Draw(Segment({0.34f, 0.52f}, {0.3f, 0.84f}, 0.075f), white);
    c.Draw(Segment({0.66f, 0.52f}, {0.7f, 0.84f}, 0.075f), white);
    // Painted in a tone near the background, so it looks like a notch cut into the white.
    c.Draw(Polygon({{0.42f, 0.58f}, {0.58f, 0.58f}, {0.5f, 0.7f}}), Rgb(0x9fe6d9)); // between the roots
    c.Draw(Star({0.78f, 0.16f}, 0.07f, 0.015f, 4), white);
    c.Draw(Arc({0.5f, 0.36f}, 0.1f, 0.01f, 30.0f, 150.0f), Rgb(0x5aa89a));
}

void Book(Canvas& c)
{
    c.Fill(Rgb(0x8c2a2e));
    c.Draw(Rect({0, 0}, {0.16f, 1}), Rgb(0x5e1a1e)); // the spine
    for (const float y : {0.12f, 0.88f})
        c.Draw(Rect({0, y - 0.02f}, {0.16f, y + 0.02f}), Rgb(0xe6b94e));
    const Colour gold = Rgb(0xe6b94e);
    // Four thin bars and not a large square with a smaller one over it, so the cover inside keeps
    // its colour.
    for (const auto& r : {Rect({0.24f, 0.08f}, {0.92f, 0.1f}), Rect({0.24f, 0.9f}, {0.92f, 0.92f}),
                          Rect({0.24f, 0.08f}, {0.26f, 0.92f}), Rect({0.9f, 0.08f}, {0.92f, 0.92f})})
        c.Draw(r, gold);
    c.Draw(Rect({0.34f, 0.28f}, {0.82f, 0.46f}, 0.02f), Rgb(0xf2e2bd));
    Stroke(c, {0.4f, 0.34f}, {0.76f, 0.34f}, 0.025f, Rgb(0x5e1a1e));
    Stroke(c, {0.44f, 0.4f}, {0.72f, 0.4f}, 0.018f, Rgb(0x5e1a1e));
    c.Draw(Star({0.58f, 0.68f}, 0.1f, 0.04f, 4), gold);
}

void GoldWagon(Canvas& c)
{
    c.Fill(Rgb(0x3b2414));
    for (int i = 0; i < 5; ++i) { // planks
        const float x = 0.2f * static_cast<float>(i);
        // Planks of 0.18 at a pitch of 0.2 leave gaps of 0.02 where the dark fill shows, and each
        // takes a shade between 0.9 and 1.1.
        c.Draw(Rect({x + 0.01f, 0}, {x + 0.19f, 1}), Shade(Rgb(0x8d5a32), 0.9f + 0.2f * Scatter(95, i)));
        Stroke(c, {x + 0.08f, 0.4f}, {x + 0.1f, 0.55f}, 0.01f, Rgb(0x6a4224));
    }
    for (int k = 0; k < 12; ++k) { // the load of nuggets over the top edge
        // The nuggets are 0.085 apart but 0.14 across, so they overlap into a heap. Their lowest
        // point is at most 0.2 down, clear of the iron band that starts at 0.25.
        const V p{0.04f + 0.085f * k, 0.08f + 0.05f * Scatter(96, k)};
        c.Draw(Circle(p, 0.07f), Rgb(0xe9a812));
        c.Draw(Circle(p - V(0.015f, 0.02f), 0.035f), Rgb(0xffe680));
    }
    for (const float y : {0.3f, 0.86f}) {
        c.Draw(Rect({0, y - 0.05f}, {1, y + 0.05f}), Rgb(0x4b5058));
        for (int k = 0; k < 5; ++k)
            c.Draw(Circle({0.1f + 0.2f * k, y}, 0.022f), Rgb(0xa7adb5));
    }
}

void KnockOut(Canvas& c)
{
    c.Fill(Rgb(0xffd23c));
    // Turned by 7 degrees so that its points do not line up with those of the smaller star in
    // front.
    c.Draw(Star(Mid, 0.56f, 0.34f, 12, 7.0f), Rgb(0xe53628));
    c.Draw(Star(Mid, 0.44f, 0.3f, 12), Rgb(0xff6b2c));
    const auto letters = [&](float halfWidth, Colour colour) {
        // K
        Stroke(c, {0.2f, 0.34f}, {0.2f, 0.66f}, 2 * halfWidth, colour);
        Stroke(c, {0.22f, 0.5f}, {0.38f, 0.34f}, 2 * halfWidth, colour);
        Stroke(c, {0.26f, 0.47f}, {0.38f, 0.66f}, 2 * halfWidth, colour);
        // .
        c.Draw(Circle({0.48f, 0.63f}, halfWidth * 1.1f), colour);
        // O
        c.Draw(Annulus({0.68f, 0.5f}, 0.12f, halfWidth), colour);
    };
    // The same letters twice: the broad dark pass goes first and the narrow white one over it
    // leaves an outline of 0.023 all round.
    letters(0.055f, Rgb(0x3a1208));
    letters(0.032f, Rgb(0xffffff));
}

void Helmet(Canvas& c)
{
    c.VerticalGradient({Rgb(0x3a74e0), Rgb(0x1b3f9e)});
    c.Draw(Rect({0.42f, 0}, {0.58f, 1}), Rgb(0xf5f5f5)); // racing stripe
    c.Draw(Rect({0.45f, 0}, {0.47f, 1}), Rgb(0xd12f2f));
    c.Draw(Rect({0.53f, 0}, {0.55f, 1}), Rgb(0xd12f2f));
    // Drawn last so that the light falls across the stripes as well as the paint.
    Gloss(c, 0.45f);
}

} // namespace quadlo::app::scenes::art::faces
