/*
 * Paints small pictures from simple shapes laid over each other in a unit square whose y grows
 * downwards. Picture looks the name up in List, runs that entry's function on a fresh square
 * Canvas and converts the result to an image. Later shapes cover earlier ones, so the order of the
 * draw calls is part of each picture. Positions and sizes are fractions of the canvas, not pixels.
 */
#include "app/scenes/art/Emojis.h"

#include "app/scenes/art/Canvas.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace quadlo::app::scenes::art::emojis {
namespace {

using V = glm::vec2;
constexpr V Centre{0.5f, 0.5f};
const Colour Ink = Rgb(0x4a2a10);

// Covers most of the canvas, so it has to come before the features. The two colours tint the mood:
// the sad and crying faces are duller, the angry one runs to red.
void Face(Canvas& c, std::uint32_t top = 0xffe066, std::uint32_t bottom = 0xf9b52c)
{
    // This disc is 0.02 larger than the next one, and what stays uncovered is the rim.
    c.Draw(Circle(Centre, 0.46f), Rgb(0xd18a12));
    // The gradient fits the disc: its top is at 0.5 - 0.44 = 0.06 and it is 0.88 high, so the mix
    // runs from 0 to 1.
    c.Draw(Circle(Centre, 0.44f), [=](V p) { return Mix(Rgb(top), Rgb(bottom), (p.y - 0.06f) / 0.88f); });
    c.DrawSoft(Ellipse({0.36f, 0.24f}, {0.14f, 0.07f}, -25.0f), Rgb(0xffffff, 0.45f), 0.04f);
}

void Eyes(Canvas& c, float y = 0.4f)
{
    for (const float x : {0.36f, 0.64f})
        c.Draw(Ellipse({x, y}, {0.045f, 0.07f}), Ink);
}

void Smile(Canvas& c, float width = 0.2f, float y = 0.58f)
{
    // With y pointing down, 25 to 155 degrees is the lower part of the circle, so the ends turn
    // up. By default the centre is at 0.52 and the lowest point near 0.72.
    c.Draw(Arc({0.5f, y - 0.06f}, width, 0.03f, 25.0f, 155.0f), Ink);
}

void Brow(Canvas& c, V from, V to)
{
    c.Draw(Segment(from, to, 0.025f), Ink);
}

void SmileFace(Canvas& c)
{
    Face(c);
    Eyes(c);
    Smile(c);
}

void LaughFace(Canvas& c)
{
    Face(c);
    for (const float x : {0.36f, 0.64f}) // eyes squeezed shut
        c.Draw(Arc({x, 0.44f}, 0.06f, 0.025f, 200.0f, 340.0f), Ink);
    c.Draw(Polygon({{0.26f, 0.58f}, {0.74f, 0.58f}, {0.66f, 0.76f}, {0.5f, 0.82f}, {0.34f, 0.76f}}), Rgb(0x7a2a14));
    // Teeth and tongue lie on the dark mouth and have to follow it.
    c.Draw(Rect({0.3f, 0.58f}, {0.7f, 0.63f}, 0.01f), Rgb(0xffffff));
    c.Draw(Ellipse({0.5f, 0.75f}, {0.1f, 0.04f}), Rgb(0xf0606a));
}

void WinkFace(Canvas& c)
{
    Face(c);
    c.Draw(Ellipse({0.36f, 0.4f}, {0.045f, 0.07f}), Ink);
    c.Draw(Segment({0.56f, 0.42f}, {0.74f, 0.38f}, 0.025f), Ink); // the closed eye
    Brow(c, {0.58f, 0.28f}, {0.72f, 0.3f});
    // A cheeky grin, tongue out at the side.
    c.Draw(Polygon({{0.28f, 0.6f}, {0.72f, 0.56f}, {0.6f, 0.72f}, {0.42f, 0.74f}}), Rgb(0x7a2a14));
    c.Draw(Ellipse({0.6f, 0.72f}, {0.07f, 0.08f}, 20.0f), Rgb(0xf0606a));
    c.Draw(Segment({0.6f, 0.68f}, {0.62f, 0.76f}, 0.006f), Rgb(0xc03a4a));
}

void CoolFace(Canvas& c)
{
    Face(c);
    const Colour glass = Rgb(0x1a1a22);
    c.Draw(Rect({0.2f, 0.33f}, {0.46f, 0.48f}, 0.06f), glass);
    c.Draw(Rect({0.54f, 0.33f}, {0.8f, 0.48f}, 0.06f), glass);
    c.Draw(Segment({0.14f, 0.35f}, {0.86f, 0.35f}, 0.018f), glass);
    c.Draw(Segment({0.25f, 0.37f}, {0.33f, 0.37f}, 0.012f), Rgb(0x6a7a9a));
    c.Draw(Segment({0.59f, 0.37f}, {0.67f, 0.37f}, 0.012f), Rgb(0x6a7a9a));
    // The right end stops at 30 degrees, higher up than the left end at 120, which makes the smirk
    // lopsided.
    c.Draw(Arc({0.52f, 0.54f}, 0.16f, 0.028f, 30.0f, 120.0f), Ink);
}

void Heart(Canvas& c, V at, float size, Colour colour)
{
    c.Draw(Circle(at + V(-0.5f, -0.2f) * size, 0.55f * size), colour);
    c.Draw(Circle(at + V(0.5f, -0.2f) * size, 0.55f * size), colour);
    c.Draw(Polygon({at + V(-1.03f, 0.0f) * size, at + V(1.03f, 0.0f) * size, at + V(0, 1.1f) * size}), colour);
}

void LoveFace(Canvas& c)
{
    Face(c);
    Heart(c, {0.35f, 0.4f}, 0.09f, Rgb(0xe8283c));
    Heart(c, {0.65f, 0.4f}, 0.09f, Rgb(0xe8283c));
    Smile(c, 0.2f, 0.62f);
}

void SurprisedFace(Canvas& c)
{
    Face(c);
    for (const float x : {0.36f, 0.64f}) {
        c.Draw(Circle({x, 0.4f}, 0.07f), Rgb(0xffffff));
        c.Draw(Circle({x, 0.41f}, 0.04f), Ink);
    }
    Brow(c, {0.28f, 0.26f}, {0.42f, 0.24f});
    Brow(c, {0.58f, 0.24f}, {0.72f, 0.26f});
    c.Draw(Ellipse({0.5f, 0.68f}, {0.08f, 0.1f}), Rgb(0x7a2a14));
}

void ThinkingFace(Canvas& c)
{
    Face(c);
    Eyes(c, 0.42f);
    Brow(c, {0.28f, 0.3f}, {0.42f, 0.26f});
    Brow(c, {0.58f, 0.24f}, {0.72f, 0.22f});
    c.Draw(Segment({0.42f, 0.64f}, {0.6f, 0.6f}, 0.025f), Ink);
    // A hand at the chin, pointing finger up along the cheek.
    c.Draw(Rect({0.3f, 0.72f}, {0.52f, 0.86f}, 0.06f), Rgb(0xf2a12a));
    c.Draw(Segment({0.48f, 0.78f}, {0.56f, 0.6f}, 0.035f), Rgb(0xf2a12a));
    c.Draw(Segment({0.34f, 0.77f}, {0.48f, 0.77f}, 0.006f), Rgb(0xc9781a));
}

void SadFace(Canvas& c)
{
    Face(c, 0xffe27a, 0xe9b24a);
    Eyes(c, 0.42f);
    Brow(c, {0.27f, 0.3f}, {0.41f, 0.26f});
    Brow(c, {0.59f, 0.26f}, {0.73f, 0.3f});
    // The upper part of a circle centred below the mouth: its middle is at 0.8 - 0.16 = 0.64 and
    // both ends hang lower, a frown.
    c.Draw(Arc({0.5f, 0.8f}, 0.16f, 0.028f, 215.0f, 325.0f), Ink);
}

void AngryFace(Canvas& c)
{
    Face(c, 0xff9a6a, 0xe8402a);
    Eyes(c, 0.44f);
    // The inner ends are lower (0.36 against 0.28), which makes a scowl; SadFace has them higher
    // than the outer ends for a worried look.
    Brow(c, {0.24f, 0.28f}, {0.44f, 0.36f});
    Brow(c, {0.56f, 0.36f}, {0.76f, 0.28f});
    c.Draw(Arc({0.5f, 0.82f}, 0.14f, 0.03f, 220.0f, 320.0f), Ink);
}

void CryingFace(Canvas& c)
{
    Face(c, 0xffe27a, 0xe9b24a);
    for (const float x : {0.36f, 0.64f}) // eyes screwed shut
        c.Draw(Arc({x, 0.36f}, 0.06f, 0.022f, 20.0f, 160.0f), Ink);
    Brow(c, {0.27f, 0.28f}, {0.41f, 0.24f});
    Brow(c, {0.59f, 0.24f}, {0.73f, 0.28f});
    c.Draw(Ellipse({0.5f, 0.7f}, {0.15f, 0.1f}), Rgb(0x7a2a14)); // wailing
    c.Draw(Ellipse({0.5f, 0.76f}, {0.08f, 0.035f}), Rgb(0xf0606a));
    const Colour tear = Rgb(0x4aa8f0);
    for (const float x : {0.3f, 0.7f}) { // streams down both cheeks
        c.Draw(Rect({x - 0.05f, 0.42f}, {x + 0.05f, 0.92f}, 0.05f), WithAlpha(tear, 0.9f));
        // The solid drop covers the lower end of the slightly see-through stream and reaches down
        // to 0.97, past the chin.
        c.Draw(Circle({x, 0.9f}, 0.07f), tear);
    }
}

void ThumbsUp(Canvas& c)
{
    const Colour skin = Rgb(0xffc84a), edge = Rgb(0xd18a12);
    // The first pass draws every part a little larger in the edge colour, the second draws them at
    // true size in the skin colour. Done part by part instead, an outline would cut across the
    // place where thumb and fist join.
    for (int pass = 0; pass < 2; ++pass) {
        const Colour colour = pass == 0 ? edge : skin;
        const float grow = pass == 0 ? 0.022f : 0.0f;
        c.Draw(Segment({0.46f, 0.5f}, {0.5f, 0.16f}, 0.085f + grow), colour); // the thumb
        c.Draw(Rect(V(0.3f, 0.42f) - grow, V(0.78f, 0.86f) + grow, 0.1f), colour); // the fist
    }
    // Fingers are 0.1 apart and 0.09 high, so a sliver of fist shows between them; the last ends
    // at 0.77 + 0.09 = 0.86, level with the fist.
    for (int i = 0; i < 4; ++i) { // curled fingers
        const float y = 0.47f + 0.1f * static_cast<float>(i);
        c.Draw(Rect({0.56f, y}, {0.84f, y + 0.09f}, 0.045f), edge);
        c.Draw(Rect({0.57f, y + 0.01f}, {0.82f, y + 0.08f}, 0.035f), Rgb(0xffd46a));
    }
    c.Draw(Rect({0.14f, 0.46f}, {0.3f, 0.9f}, 0.03f), Rgb(0x3a7de8)); // a cuff
    c.Draw(Rect({0.14f, 0.46f}, {0.3f, 0.52f}, 0.02f), Rgb(0x6aa0f5));
}

void Wave(Canvas& c)
{
    const Colour skin = Rgb(0xffc84a), edge = Rgb(0xd18a12);
    // Outline pass, then fill pass, as in ThumbsUp, so that palm, fingers and thumb share one
    // outline.
    for (int pass = 0; pass < 2; ++pass) {
        const Colour colour = pass == 0 ? edge : skin;
        const float grow = pass == 0 ? 0.02f : 0.0f;
        c.Draw(Rect(V(0.3f, 0.42f) - grow, V(0.7f, 0.84f) + grow, 0.14f), colour);
        for (int i = 0; i < 4; ++i) {
            const float x = 0.34f + 0.105f * i;
            // The distance from 1.5 shortens the outer fingers: their tips are at 0.16 + 0.06 =
            // 0.22, those of the middle two at 0.18.
            c.Draw(Segment({x, 0.5f}, {x - 0.02f, 0.16f + 0.04f * std::abs(i - 1.5f)}, 0.045f + grow), colour);
        }
        c.Draw(Segment({0.32f, 0.64f}, {0.16f, 0.46f}, 0.045f + grow), colour); // the thumb
    }
    for (int i = 0; i < 2; ++i) { // motion lines
        c.Draw(Arc({0.5f, 0.5f}, 0.4f + 0.07f * i, 0.014f, 290.0f, 320.0f), Rgb(0x7a8aa0));
        c.Draw(Arc({0.5f, 0.5f}, 0.4f + 0.07f * i, 0.014f, 220.0f, 250.0f), Rgb(0x7a8aa0));
    }
}

struct Emoji {
    std::string_view name;
    void (*draw)(Canvas&);
};

// The order here is the order Names returns. A new picture needs only its function and an entry.
constexpr Emoji List[] = {
    {"smile", SmileFace}, {"laugh", LaughFace},         {"wink", WinkFace},         {"cool", CoolFace},
    {"love", LoveFace},   {"surprised", SurprisedFace}, {"thinking", ThinkingFace}, {"sad", SadFace},
    {"angry", AngryFace}, {"crying", CryingFace},       {"thumbs-up", ThumbsUp},    {"wave", Wave},
};

} // namespace

// The views point at string literals in List, so they stay valid for the whole run.
std::vector<std::string_view> Names()
{
    std::vector<std::string_view> names;
    for (const Emoji& e : List)
        names.push_back(e.name);
    return names;
}

// The match is exact, case included; an unlisted name gives nullopt. The picture is painted anew
// on each call.
std::optional<engine::render::Image> Picture(std::string_view name)
{
    for (const Emoji& e : List)
        if (e.name == name) {
            Canvas canvas(Size, Size);
            e.draw(canvas);
            return canvas.ToImage();
        }
    return std::nullopt;
}

} // namespace quadlo::app::scenes::art::emojis
