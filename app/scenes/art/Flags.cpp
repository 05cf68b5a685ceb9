/*
 * Paints flag pictures from a few flat shapes each. Picture upper-cases the code, finds its
 * function in List, runs it on a fresh Canvas and returns the image; "unknown" has a banner of its
 * own. The functions share helpers for stripes, crosses and a reusable canton, and paint from back
 * to front, since later shapes hide earlier ones. Both axes are measured in canvas widths, so x
 * runs from 0 to 1 and y from 0 at the top to H at the bottom.
 */
#include "app/scenes/art/Flags.h"

#include "app/scenes/art/Canvas.h"

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace quadlo::app::scenes::art::flags {
namespace {

using V = glm::vec2;
// Lengths across and down use the same unit, which keeps circles round; vertical places are
// therefore given as parts of H.
constexpr float H = static_cast<float>(Height) / static_cast<float>(Width); // canvas height in units

// Equal stripes from the top down. Listing a colour twice in a row makes a band of double width.
void Horizontal(Canvas& c, std::initializer_list<std::uint32_t> colours)
{
    const float n = static_cast<float>(colours.size());
    int i = 0;
    for (const std::uint32_t colour : colours) {
        // Each stripe reaches 0.002 into the next, which is then painted over it, so no background
        // shows through at the seam.
        c.Draw(Rect({0, H * i / n}, {1, H * (i + 1) / n + 0.002f}), Rgb(colour));
        ++i;
    }
}

void Vertical(Canvas& c, std::initializer_list<std::uint32_t> colours)
{
    const float n = static_cast<float>(colours.size());
    int i = 0;
    for (const std::uint32_t colour : colours) {
        // The same small overlap as in Horizontal, here to the right.
        c.Draw(Rect({i / n, 0}, {(i + 1) / n + 0.002f, H}), Rgb(colour));
        ++i;
    }
}

// `inner` counts only with hasInner set, because its default 0 is itself a colour, black.
void Nordic(Canvas& c, std::uint32_t field, std::uint32_t cross, std::uint32_t inner = 0, bool hasInner = false)
{
    c.Fill(Rgb(field));
    // The upright sits left of the middle. w is half an arm's width: the cross is 0.18 wide and
    // the inner one 0.09, leaving 0.045 of the outer colour on either side.
    const float x = 0.36f, y = 0.5f * H, w = 0.09f;
    c.Draw(Rect({x - w, 0}, {x + w, H}), Rgb(cross));
    c.Draw(Rect({0, y - w}, {1, y + w}), Rgb(cross));
    if (hasInner) {
        c.Draw(Rect({x - 0.045f, 0}, {x + 0.045f, H}), Rgb(inner));
        c.Draw(Rect({0, y - 0.045f}, {1, y + 0.045f}), Rgb(inner));
    }
}

void UnionJack(Canvas& c, V min, V max)
{
    c.Draw(Rect(min, max), Rgb(0x012169));
    // Widths follow the rectangle, so the same code serves the full flag (w = 0.06) and a canton
    // half as wide (w = 0.03).
    const float w = 0.06f * (max.x - min.x);
    c.Draw(Segment(min, max, 2 * w), Rgb(0xffffff));
    c.Draw(Segment({min.x, max.y}, {max.x, min.y}, 2 * w), Rgb(0xffffff));
    c.Draw(Segment(min, max, 0.8f * w), Rgb(0xc8102e));
    c.Draw(Segment({min.x, max.y}, {max.x, min.y}, 0.8f * w), Rgb(0xc8102e));
    // The upright cross goes over the finished diagonals, white before red: 5w of white under 3w
    // of red leaves a white border of w on both sides.
    const V mid = 0.5f * (min + max);
    c.Draw(Rect({mid.x - 2.5f * w, min.y}, {mid.x + 2.5f * w, max.y}), Rgb(0xffffff));
    c.Draw(Rect({min.x, mid.y - 2.5f * w}, {max.x, mid.y + 2.5f * w}), Rgb(0xffffff));
    c.Draw(Rect({mid.x - 1.5f * w, min.y}, {mid.x + 1.5f * w, max.y}), Rgb(0xc8102e));
    c.Draw(Rect({min.x, mid.y - 1.5f * w}, {max.x, mid.y + 1.5f * w}), Rgb(0xc8102e));
}

void SouthernCross(Canvas& c, std::uint32_t colour)
{
    for (const V p : {V(0.75f, 0.16f), V(0.66f, 0.34f), V(0.84f, 0.3f), V(0.76f, 0.54f)})
        c.Draw(Star(p, 0.045f, 0.02f, 5), Rgb(colour));
}

void Ar(Canvas& c)
{
    Horizontal(c, {0x74acdf, 0xffffff, 0x74acdf});
    c.Draw(Circle({0.5f, 0.5f * H}, 0.06f), Rgb(0xf6b40e));
}
void At(Canvas& c)
{
    Horizontal(c, {0xc8102e, 0xffffff, 0xc8102e});
}
void Au(Canvas& c)
{
    c.Fill(Rgb(0x012169));
    // The canton fills the top left quarter, and the stars that follow stay clear of it:
    // SouthernCross keeps to x = 0.6 and beyond.
    UnionJack(c, {0, 0}, {0.5f, 0.5f * H});
    SouthernCross(c, 0xffffff);
    c.Draw(Star({0.25f, 0.5f}, 0.06f, 0.028f, 7), Rgb(0xffffff));
}
void Be(Canvas& c)
{
    Vertical(c, {0x1a1a1a, 0xfdda24, 0xef3340});
}
void Br(Canvas& c)
{
    c.Fill(Rgb(0x009c3b));
    c.Draw(Polygon({{0.5f, 0.07f}, {0.92f, 0.5f * H}, {0.5f, H - 0.07f}, {0.08f, 0.5f * H}}), Rgb(0xffdf00));
    c.Draw(Circle({0.5f, 0.5f * H}, 0.17f), Rgb(0x002776));
    // The band arches upwards, as its centre lies 0.12 below the disc's. Its ends come to about
    // 0.14 from the middle to either side, inside the disc's radius of 0.17.
    c.Draw(Arc({0.5f, 0.5f * H + 0.12f}, 0.2f, 0.012f, 225.0f, 315.0f), Rgb(0xffffff));
}
void Ca(Canvas& c)
{
    // White is listed twice, so the bands are a quarter, a half and a quarter of the width.
    Vertical(c, {0xd52b1e, 0xffffff, 0xffffff, 0xd52b1e});
    c.Draw(Star({0.5f, 0.48f * H}, 0.15f, 0.07f, 11), Rgb(0xd52b1e)); // the leaf, in outline
    c.Draw(Rect({0.49f, 0.5f * H}, {0.51f, 0.82f * H}), Rgb(0xd52b1e));
}
void Ch(Canvas& c)
{
    c.Fill(Rgb(0xda291c));
    c.Draw(Rect({0.44f, 0.12f}, {0.56f, H - 0.12f}), Rgb(0xffffff));
    c.Draw(Rect({0.3f, 0.5f * H - 0.06f}, {0.7f, 0.5f * H + 0.06f}), Rgb(0xffffff));
}
void Cn(Canvas& c)
{
    c.Fill(Rgb(0xde2910));
    c.Draw(Star({0.17f, 0.17f}, 0.1f, 0.04f, 5), Rgb(0xffde00));
    for (const V p : {V(0.33f, 0.07f), V(0.4f, 0.15f), V(0.4f, 0.26f), V(0.33f, 0.34f)})
        c.Draw(Star(p, 0.035f, 0.014f, 5), Rgb(0xffde00));
}
void Cz(Canvas& c)
{
    Horizontal(c, {0xffffff, 0xd7141a});
    c.Draw(Polygon({{0, 0}, {0.5f, 0.5f * H}, {0, H}}), Rgb(0x11457e));
}
void De(Canvas& c)
{
    Horizontal(c, {0x000000, 0xdd0000, 0xffce00});
}
void Dk(Canvas& c)
{
    Nordic(c, 0xc8102e, 0xffffff);
}
void Es(Canvas& c)
{
    c.Fill(Rgb(0xaa151b));
    // The yellow takes the middle half of the height, which equal stripes from Horizontal would
    // not give with three colours.
    c.Draw(Rect({0, 0.25f * H}, {1, 0.75f * H}), Rgb(0xf1bf00));
    c.Draw(Rect({0.22f, 0.36f * H}, {0.32f, 0.64f * H}, 0.02f), Rgb(0xaa151b));
}
void Fi(Canvas& c)
{
    Nordic(c, 0xffffff, 0x002f6c);
}
void Fr(Canvas& c)
{
    Vertical(c, {0x0055a4, 0xffffff, 0xef4135});
}
void Gb(Canvas& c)
{
    UnionJack(c, {0, 0}, {1, H});
}
void Gr(Canvas& c)
{
    // Nine stripes, with the even ones blue, so the first and the last are both blue.
    for (int i = 0; i < 9; ++i)
        c.Draw(Rect({0, H * i / 9.0f}, {1, H * (i + 1) / 9.0f + 0.002f}), Rgb(i % 2 == 0 ? 0x0d5eaf : 0xffffff));
    // The canton is a square as high as five stripes. Its cross is a fifth of s wide, which is
    // exactly one stripe.
    const float s = 5.0f * H / 9.0f;
    c.Draw(Rect({0, 0}, {s, s}), Rgb(0x0d5eaf));
    c.Draw(Rect({0.4f * s, 0}, {0.6f * s, s}), Rgb(0xffffff));
    c.Draw(Rect({0, 0.4f * s}, {s, 0.6f * s}), Rgb(0xffffff));
}
void Hu(Canvas& c)
{
    Horizontal(c, {0xce2939, 0xffffff, 0x477050});
}
void Ie(Canvas& c)
{
    Vertical(c, {0x169b62, 0xffffff, 0xff883e});
}
void In(Canvas& c)
{
    Horizontal(c, {0xff9933, 0xffffff, 0x138808});
    c.Draw(Annulus({0.5f, 0.5f * H}, 0.07f, 0.01f), Rgb(0x000080));
    // Twelve spokes 30 degrees apart, from the centre out to the ring's radius of 0.07.
    for (int i = 0; i < 12; ++i) {
        const float a = glm::pi<float>() * static_cast<float>(i) / 6.0f;
        c.Draw(Segment({0.5f, 0.5f * H}, V(0.5f, 0.5f * H) + 0.07f * V(std::cos(a), std::sin(a)), 0.003f),
               Rgb(0x000080));
    }
}
void It(Canvas& c)
{
    Vertical(c, {0x009246, 0xffffff, 0xce2b37});
}
void Jp(Canvas& c)
{
    c.Fill(Rgb(0xffffff));
    c.Draw(Circle({0.5f, 0.5f * H}, 0.2f), Rgb(0xbc002d));
}
void Kr(Canvas& c)
{
    c.Fill(Rgb(0xffffff));
    const V m{0.5f, 0.5f * H};
    // The disc is first split straight across. The two discs after it, half its radius and set
    // 0.08 to either side, bend that line into an S: red dips below it on the left, blue rises
    // above it on the right.
    c.Draw(Circle(m, 0.16f), [m](V p) { return p.y < m.y ? Rgb(0xcd2e3a) : Rgb(0x003478); });
    c.Draw(Circle(m + V(-0.08f, 0), 0.08f), Rgb(0xcd2e3a));
    c.Draw(Circle(m + V(0.08f, 0), 0.08f), Rgb(0x003478));
    // Three parallel bars, 0.025 apart, at each of four places near the corners.
    for (const V p : {V(0.16f, 0.12f), V(0.84f, 0.12f), V(0.16f, H - 0.12f), V(0.84f, H - 0.12f)})
        for (int k = -1; k <= 1; ++k)
            c.Draw(Segment(p + V(-0.06f, 0.025f * k), p + V(0.06f, 0.025f * k), 0.008f), Rgb(0x000000));
}
void Mx(Canvas& c)
{
    Vertical(c, {0x006847, 0xffffff, 0xce1126});
    c.Draw(Circle({0.5f, 0.5f * H}, 0.07f), Rgb(0x8c5a2b));
    c.Draw(Arc({0.5f, 0.5f * H}, 0.09f, 0.01f, 20.0f, 160.0f), Rgb(0x3a8a3a));
}
void Nl(Canvas& c)
{
    Horizontal(c, {0xae1c28, 0xffffff, 0x21468b});
}
void No(Canvas& c)
{
    Nordic(c, 0xba0c2f, 0xffffff, 0x00205b, true);
}
void Nz(Canvas& c)
{
    c.Fill(Rgb(0x012169));
    UnionJack(c, {0, 0}, {0.5f, 0.5f * H});
    for (const V p : {V(0.75f, 0.14f), V(0.66f, 0.32f), V(0.86f, 0.28f), V(0.76f, 0.54f)}) {
        // A smaller red star on a white one at the same point leaves a white outline.
        c.Draw(Star(p, 0.05f, 0.022f, 5), Rgb(0xffffff));
        c.Draw(Star(p, 0.035f, 0.015f, 5), Rgb(0xc8102e));
    }
}
void Pl(Canvas& c)
{
    Horizontal(c, {0xffffff, 0xdc143c});
}
void Pt(Canvas& c)
{
    c.Fill(Rgb(0xff0000));
    c.Draw(Rect({0, 0}, {0.4f, H}), Rgb(0x006600));
    // The ring is centred on the line at 0.4 where the two fields meet, so it has to come after
    // both.
    c.Draw(Annulus({0.4f, 0.5f * H}, 0.11f, 0.025f), Rgb(0xffcc00));
    c.Draw(Rect({0.35f, 0.5f * H - 0.07f}, {0.45f, 0.5f * H + 0.06f}, 0.03f), Rgb(0xffffff));
}
void Ro(Canvas& c)
{
    Vertical(c, {0x002b7f, 0xfcd116, 0xce1126});
}
void Ru(Canvas& c)
{
    Horizontal(c, {0xffffff, 0x0039a6, 0xd52b1e});
}
void Se(Canvas& c)
{
    Nordic(c, 0x006aa7, 0xfecc00);
}
void Tr(Canvas& c)
{
    c.Fill(Rgb(0xe30a17));
    c.Draw(Circle({0.38f, 0.5f * H}, 0.16f), Rgb(0xffffff));
    // The red disc cuts the crescent out of the white one. It reaches x = 0.55, just past the
    // white edge at 0.54, which opens the crescent to the right; on the left 0.07 of white
    // remains.
    c.Draw(Circle({0.42f, 0.5f * H}, 0.13f), Rgb(0xe30a17));
    c.Draw(Star({0.62f, 0.5f * H}, 0.08f, 0.034f, 5, -18.0f), Rgb(0xffffff));
}
void Ua(Canvas& c)
{
    Horizontal(c, {0x0057b7, 0xffd700});
}
void Us(Canvas& c)
{
    // Thirteen stripes with the even ones red, so red is both first and last.
    for (int i = 0; i < 13; ++i)
        c.Draw(Rect({0, H * i / 13.0f}, {1, H * (i + 1) / 13.0f + 0.002f}), Rgb(i % 2 == 0 ? 0xb22234 : 0xffffff));
    // Covers the upper seven stripes on the left, so it follows them and comes before the stars.
    // The last star column is at 0.05 + 4 * 0.08 = 0.37, inside the 0.42.
    c.Draw(Rect({0, 0}, {0.42f, 7.0f * H / 13.0f}), Rgb(0x3c3b6e));
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            c.Draw(Star({0.05f + 0.08f * i, 0.05f + 0.085f * j}, 0.022f, 0.009f, 5), Rgb(0xffffff));
}
void Za(Canvas& c)
{
    Horizontal(c, {0xe03c31, 0x001489});
    const float m = 0.5f * H;
    // A white shape that forks towards the left corners goes down first, and the green one of the
    // same form lies inside it. In the bar the half heights are 0.09 and 0.05, so 0.04 of white
    // shows above and below.
    c.Draw(Polygon({{0, -0.02f},
                    {0.18f, -0.02f},
                    {0.5f, m - 0.09f},
                    {1, m - 0.09f},
                    {1, m + 0.09f},
                    {0.5f, m + 0.09f},
                    {0.18f, H + 0.02f},
                    {0, H + 0.02f}}),
           Rgb(0xffffff));
    c.Draw(Polygon({{0, 0.02f},
                    {0.1f, 0.02f},
                    {0.46f, m - 0.05f},
                    {1, m - 0.05f},
                    {1, m + 0.05f},
                    {0.46f, m + 0.05f},
                    {0.1f, H - 0.02f},
                    {0, H - 0.02f}}),
           Rgb(0x007749));
    // The same layering again: the black triangle is smaller than the yellow one and leaves a
    // yellow border.
    c.Draw(Polygon({{0, 0.1f}, {0.3f, m}, {0, H - 0.1f}}), Rgb(0xffb612));
    c.Draw(Polygon({{0, 0.14f}, {0.24f, m}, {0, H - 0.14f}}), Rgb(0x000000));
}

// No country, or one the game has no flag for: a plain banner with a question mark.
void Unknown(Canvas& c)
{
    c.Fill(Rgb(0x9aa4b4));
    c.Draw(Rect({0.04f, 0.04f}, {0.96f, H - 0.04f}, 0.04f), Rgb(0xc4ccd8));
    const V m{0.5f, 0.5f * H};
    // The hook runs from the left over the top and on to 405 degrees, 45 past the right. It ends
    // near (0.05, -0.01) from the middle, where the next stroke picks it up and leads down to the
    // stem above the dot.
    c.Draw(Arc(m + V(0, -0.06f), 0.07f, 0.022f, 180.0f, 405.0f), Rgb(0x5a6474));
    c.Draw(Segment(m + V(0.045f, -0.005f), m + V(0, 0.04f), 0.022f), Rgb(0x5a6474));
    c.Draw(Circle(m + V(0, 0.13f), 0.026f), Rgb(0x5a6474));
}

// `code` has to be in upper case, because Picture upper-cases what it is asked for before
// comparing.
struct Flag {
    std::string_view code;
    void (*draw)(Canvas&);
};

constexpr Flag List[] = {
    {"AR", Ar}, {"AT", At}, {"AU", Au}, {"BE", Be}, {"BR", Br}, {"CA", Ca}, {"CH", Ch}, {"CN", Cn}, {"CZ", Cz},
    {"DE", De}, {"DK", Dk}, {"ES", Es}, {"FI", Fi}, {"FR", Fr}, {"GB", Gb}, {"GR", Gr}, {"HU", Hu}, {"IE", Ie},
    {"IN", In}, {"IT", It}, {"JP", Jp}, {"KR", Kr}, {"MX", Mx}, {"NL", Nl}, {"NO", No}, {"NZ", Nz}, {"PL", Pl},
    {"PT", Pt}, {"RO", Ro}, {"RU", Ru}, {"SE", Se}, {"TR", Tr}, {"UA", Ua}, {"US", Us}, {"ZA", Za},
};

} // namespace

// Returns the codes in List order, without "unknown", which is not in the table. The views point
// at string literals and stay valid.
std::vector<std::string_view> Codes()
{
    std::vector<std::string_view> codes;
    for (const Flag& f : List)
        codes.push_back(f.code);
    return codes;
}

// Codes match in either case ("de" and "DE"), but "unknown" only in lower case. An unlisted code
// gives nullopt, not the question mark banner, so a caller that wants the banner has to ask for
// it.
std::optional<engine::render::Image> Picture(std::string_view code)
{
    void (*draw)(Canvas&) = nullptr;
    if (code == "unknown")
        draw = Unknown;
    std::string upper(code);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // For "unknown" the search still runs, with "UNKNOWN", finds nothing among the two-letter
    // codes and leaves the function chosen above in place.
    for (const Flag& f : List)
        if (f.code == upper)
            draw = f.draw;
    if (!draw)
        return std::nullopt;
    Canvas canvas(Width, Height);
    draw(canvas);
    return canvas.ToImage();
}

} // namespace quadlo::app::scenes::art::flags
