/*
 * Draws interface pictures, particle sprites and blurred placeholders in code. A table ties each
 * fixed name to a drawing function and a canvas size; a lookup finds the row, makes a canvas of
 * that size, lets the function paint it and returns the image. A name missing from the table is
 * tried as a numbered blur name, whose number picks the flag or the word lengths. Drawing
 * functions measure in canvas widths, x from 0 to 1 and y downwards from 0 to the canvas's height.
 */
#include "app/scenes/art/InterfacePictures.h"

#include "app/scenes/art/Canvas.h"
#include "app/scenes/art/Flags.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace quadlo::app::scenes::art::uipictures {
namespace {

using V = glm::vec2;

// On the 256 by 128 canvas h is 0.5, so the face ends at 0.465 and the grey lip painted before it
// shows below as a strip 0.035 high. The lip starts 0.04 down so that it does not peek out behind
// the face's rounded top corners.
void Button(Canvas& c)
{
    const float h = c.Height();
    c.Draw(Rect({0.0f, 0.04f}, {1.0f, h}, 0.12f), Rgb(0xa8a8a8)); // the lip it presses into
    c.Draw(Rect({0.0f, 0.0f}, {1.0f, h - 0.035f}, 0.12f),
           [h](V p) { return Mix(Rgb(0xffffff), Rgb(0xdcdcdc), p.y / h); });
    c.DrawSoft(Rect({0.06f, 0.03f}, {0.94f, 0.14f}, 0.05f), Rgb(0xffffff, 0.5f), 0.02f);
}

void Panel(Canvas& c)
{
    // Opaque: the tint of each panel says how much of the scene shows through.
    c.Draw(Rect({0, 0}, {1, 1}, 0.11f), Rgb(0xffffff));
}

void Badge(Canvas& c)
{
    const float h = c.Height();
    // A corner radius of half the height turns both ends into half circles.
    c.Draw(Rect({0, 0}, {1, h}, 0.5f * h), Rgb(0xffffff));
}

void Coin(Canvas& c)
{
    const V m{0.5f, 0.5f};
    c.Draw(Circle(m, 0.47f), Rgb(0xc98a12));
    // The face sits 0.02 higher than the dark disc, so the rim looks thicker below: the face spans
    // 0.03 to 0.93 and the disc 0.03 to 0.97. The two stars are offset in the same way to look
    // embossed.
    c.Draw(Circle(m - V(0, 0.02f), 0.45f), [](V p) { return Mix(Rgb(0xfff2a0), Rgb(0xffc93a), p.y); });
    c.Draw(Annulus(m, 0.34f, 0.025f), Rgb(0xe0a21e));
    c.Draw(Star(m, 0.22f, 0.1f, 5), Rgb(0xe8a81e));
    c.Draw(Star(m - V(0.01f, 0.015f), 0.2f, 0.09f, 5), Rgb(0xfff4b0));
    c.DrawSoft(Ellipse({0.34f, 0.26f}, {0.12f, 0.06f}, -35.0f), Rgb(0xffffff, 0.6f), 0.03f);
}

void Spinner(Canvas& c)
{
    const V m{0.5f, 0.5f};
    // The arc brightens towards its head; the renderer turns the picture.
    c.Draw(Arc(m, 0.38f, 0.07f, 0.0f, 300.0f), [m](V p) {
        const V d = p - m;
        float a = std::atan2(d.y, d.x);
        // atan2 gives negative angles for the upper half of the picture, while the arc counts from
        // 0 to 300 degrees. Adding a full turn makes them agree; otherwise 240 degrees would read
        // as -120 and get a negative alpha. Alpha then runs from 0.15 at the tail through 0.575 at
        // 150 degrees to 1 at the head.
        if (a < 0)
            a += glm::two_pi<float>();
        return Rgb(0xffffff, 0.15f + 0.85f * a / glm::radians(300.0f));
    });
}

void Vignette(Canvas& c)
{
    c.Draw(Rect({0, 0}, {1, c.Height()}), [h = c.Height()](V p) {
        // Distance to the nearest edge, with both axes scaled to 0..1. Alpha is 1 at the border
        // and 0 from 0.3 inwards; squaring eases the inner end, so at 0.15 it is 0.25 and not 0.5.
        const float edge = std::min({p.x, 1.0f - p.x, p.y / h, 1.0f - p.y / h});
        const float t = glm::clamp(1.0f - edge / 0.3f, 0.0f, 1.0f);
        return Rgb(0xffffff, t * t);
    });
}

void Chest(Canvas& c)
{
    c.RadialGlow({0.5f, 0.5f}, 0.5f, Rgb(0xffe27a, 0.6f));
    const Colour wood = Rgb(0x9a5a2a), dark = Rgb(0x5e3214), gold = Rgb(0xf2c234);
    c.Draw(Rect({0.14f, 0.46f}, {0.86f, 0.84f}, 0.04f), dark);
    c.Draw(Rect({0.17f, 0.49f}, {0.83f, 0.81f}, 0.03f), wood);
    c.Draw(Rect({0.14f, 0.22f}, {0.86f, 0.5f}, 0.14f), dark); // the rounded lid
    c.Draw(Rect({0.17f, 0.25f}, {0.83f, 0.47f}, 0.11f), Shade(wood, 1.12f));
    for (const float x : {0.26f, 0.74f}) {
        c.Draw(Rect({x - 0.04f, 0.22f}, {x + 0.04f, 0.84f}), gold);
    }
    // Covers the seam where the lid, reaching down to 0.5, overlaps the box that starts at 0.46.
    c.Draw(Rect({0.14f, 0.46f}, {0.86f, 0.51f}), gold);
    c.Draw(Rect({0.43f, 0.44f}, {0.57f, 0.62f}, 0.03f), gold); // the lock
    c.Draw(Circle({0.5f, 0.52f}, 0.022f), dark);
    c.Draw(Rect({0.49f, 0.52f}, {0.51f, 0.58f}), dark);
}

void Icon(Canvas& c)
{
    c.Draw(Rect({0, 0}, {1, 1}, 0.2f), [](V p) { return Mix(Rgb(0x5eb4f0), Rgb(0xd6efff), p.y); });
    c.Draw(Rect({0.08f, 0.68f}, {0.92f, 0.78f}, 0.04f), Rgb(0xf4f1ea)); // the plate
    for (int i = 0; i < 4; ++i) {
        // Four cubes 0.18 wide at a pitch of 0.205 leave gaps of 0.025, and the last one ends at
        // 0.895, inside the plate.
        const float x = 0.1f + 0.205f * static_cast<float>(i);
        const V lo{x, 0.48f}, hi{x + 0.18f, 0.66f};
        c.Draw(Rect(lo, hi, 0.035f), Rgb(0xe8483c));
        c.Draw(Rect(lo + 0.02f, V(hi.x - 0.02f, lo.y + 0.06f), 0.02f), Rgb(0xffffff, 0.35f));
    }
    c.Draw(Rect({0.31f, 0.28f}, {0.49f, 0.46f}, 0.035f), Rgb(0x3a7de8));
    c.Draw(Segment({0.1f, 0.57f}, {0.9f, 0.57f}, 0.012f), Rgb(0xfff3a0));
}

void Check(Canvas& c)
{
    c.Draw(Segment({0.2f, 0.52f}, {0.42f, 0.74f}, 0.08f), Rgb(0xffffff));
    c.Draw(Segment({0.42f, 0.74f}, {0.8f, 0.28f}, 0.08f), Rgb(0xffffff));
}

void Cross(Canvas& c)
{
    c.Draw(Segment({0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f), Rgb(0xffffff));
    c.Draw(Segment({0.75f, 0.25f}, {0.25f, 0.75f}, 0.08f), Rgb(0xffffff));
}

void StarIcon(Canvas& c)
{
    // The centre lies below the middle because a star with one point up reaches 0.42 upwards but
    // only about 0.34 downwards; from 0.54 that leaves 0.12 free at both ends before growing.
    c.Draw(Grow(Star({0.5f, 0.54f}, 0.42f, 0.2f, 5), 0.02f), Rgb(0xffffff));
}

void Arrow(Canvas& c)
{
    c.Draw(Polygon({{0.2f, 0.42f},
                    {0.55f, 0.42f},
                    {0.55f, 0.22f},
                    {0.85f, 0.5f},
                    {0.55f, 0.78f},
                    {0.55f, 0.58f},
                    {0.2f, 0.58f}}),
           Rgb(0xffffff));
}

void CircleIcon(Canvas& c)
{
    c.Draw(Circle({0.5f, 0.5f}, 0.47f), Rgb(0xffffff));
}

void Dust(Canvas& c)
{
    for (const V p : {V(0.4f, 0.55f), V(0.6f, 0.5f), V(0.5f, 0.42f)})
        c.RadialGlow(p, 0.32f, Rgb(0xf6efe2, 0.9f));
}

void Spark(Canvas& c)
{
    c.RadialGlow({0.5f, 0.5f}, 0.35f, Rgb(0xfff4c8, 0.8f));
    c.DrawSoft(Star({0.5f, 0.5f}, 0.48f, 0.05f, 4), Rgb(0xffffff), 0.02f);
}

void Glow(Canvas& c)
{
    c.RadialGlow({0.5f, 0.5f}, 0.5f, Rgb(0xffffff, 1.0f));
}

void ContactShadow(Canvas& c)
{
    c.RadialGlow({0.5f, 0.5f}, 0.5f, Rgb(0x000000, 0.7f));
}

// A player being searched for: a flag out of focus, cycling through a few.
engine::render::Image BlurredFlag(int n)
{
    static constexpr std::string_view Codes[] = {"DE", "BR", "JP", "FR", "US", "SE"};
    // N counts from 1 and wraps around the six codes, so 7 gives "DE" again. The codes must be
    // ones that flags::Picture draws, because the result is dereferenced directly.
    const auto flag = flags::Picture(Codes[static_cast<std::size_t>(n - 1) % std::size(Codes)]);
    Canvas c = Canvas::From(*flag);
    c.Blur(4);
    return c.ToImage();
}

// A name out of focus: two or three soft word shapes.
engine::render::Image BlurredName(int n)
{
    Canvas c(256, 48);
    const float h = c.Height();
    float x = 0.04f;
    // Even n gives two words and odd n three.
    const int words = 2 + n % 2;
    for (int i = 0; i < words; ++i) {
        const float w = 0.16f + 0.2f * Scatter(400 + static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
        c.Draw(Rect({x, 0.3f * h}, {x + w, 0.7f * h}, 0.2f * h), Rgb(0xffffff, 0.85f));
        x += w + 0.05f;
    }
    c.Blur(3);
    return c.ToImage();
}

struct Entry {
    std::string_view name;
    void (*draw)(Canvas&);
    int width;
    int height;
};

// Names() and Picture() both read this table, so one new row makes a picture both listed and
// drawable.
constexpr Entry List[] = {
    {"ui/button", Button, 256, 128},      {"ui/panel", Panel, 256, 256},
    {"ui/badge", Badge, 256, 80},         {"ui/coin", Coin, 128, 128},
    {"ui/spinner", Spinner, 128, 128},    {"ui/vignette", Vignette, 256, 256},
    {"ui/chest", Chest, 256, 256},        {"ui/icon", Icon, 256, 256},
    {"ui/check", Check, 128, 128},        {"ui/cross", Cross, 128, 128},
    {"ui/star", StarIcon, 128, 128},      {"ui/arrow", Arrow, 128, 128},
    {"ui/circle", CircleIcon, 128, 128},  {"fx/dust", Dust, 64, 64},
    {"fx/spark", Spark, 64, 64},          {"fx/glow", Glow, 64, 64},
    {"fx/shadow", ContactShadow, 64, 64},
};

// How many numbers of each blur kind are listed; BlurIndex accepts more, up to 99.
constexpr int BlurredKinds = 6;

// N of "blur/<kind>-N", or 0 when the name is not of that kind.
int BlurIndex(std::string_view name, std::string_view kind)
{
    if (name.substr(0, kind.size()) != kind)
        return 0;
    const std::string_view digits = name.substr(kind.size());
    int n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest must be a number from 1 to 99 without a leading zero, so "7x" and "07" fail
    // and each picture has one spelling. Empty or overflowing digits make from_chars report an
    // error, and as that is tested first, digits[0] is not read from an empty view.
    return error == std::errc() && end == digits.data() + digits.size() && n >= 1 && n <= 99 && digits[0] != '0' ? n
                                                                                                                 : 0;
}

} // namespace

std::vector<std::string_view> Names()
{
    // Static because the returned views point into these strings; a local vector would leave them
    // dangling once the function returns.
    static const std::vector<std::string> Blurred = [] {
        std::vector<std::string> names;
        for (int i = 1; i <= BlurredKinds; ++i) {
            names.push_back("blur/flag-" + std::to_string(i));
            names.push_back("blur/name-" + std::to_string(i));
        }
        return names;
    }();
    std::vector<std::string_view> names;
    for (const Entry& e : List)
        names.push_back(e.name);
    for (const std::string& b : Blurred)
        names.push_back(b);
    return names;
}

std::optional<engine::render::Image> Picture(std::string_view name)
{
    for (const Entry& e : List)
        if (e.name == name) {
            Canvas canvas(e.width, e.height);
            e.draw(canvas);
            return canvas.ToImage();
        }
    // BlurIndex uses 0 for "not this kind", which makes the condition false and lets the next kind
    // be tried.
    if (const int n = BlurIndex(name, "blur/flag-"))
        return BlurredFlag(n);
    if (const int n = BlurIndex(name, "blur/name-"))
        return BlurredName(n);
    return std::nullopt;
}

} // namespace quadlo::app::scenes::art::uipictures
