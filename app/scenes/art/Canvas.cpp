/*
 * Paints pictures on the CPU. A shape is a closure giving signed distance plus a bounding box, and
 * its builder captures the inputs by value, so it does not depend on their lifetime. Drawing goes
 * through Cover, which walks the box clipped to the canvas, turns distance into coverage and
 * passes touched pixels to a blending callback; fills, gradients and blur work on the whole buffer
 * instead. Lengths are fractions of the canvas width on both axes, except the blur radius. Calls
 * build on one another in call order until ToImage rounds the floats to bytes.
 */
#include "app/scenes/art/Canvas.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quadlo::app::scenes::art {

// Takes one byte per channel: 0xff8000 becomes red 1, green 128/255 = 0.502 and blue 0. Bits above
// the low 24 are ignored.
Colour Rgb(std::uint32_t hex, float alpha)
{
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// The clamp keeps lightened channels in range: 0.8 at factor 1.5 would be 1.2 and is stored as 1,
// so strong factors shift the hue towards white.
Colour Shade(Colour c, float factor)
{
    return {glm::clamp(glm::vec3(c) * factor, 0.0f, 1.0f), c.a};
}

// Alpha is mixed along with the colour. A t outside 0..1 gives one of the two ends instead of
// extrapolating.
Colour Mix(Colour a, Colour b, float t)
{
    return glm::mix(a, b, glm::clamp(t, 0.0f, 1.0f));
}

Colour WithAlpha(Colour c, float alpha)
{
    return {c.r, c.g, c.b, alpha};
}

Shape Circle(glm::vec2 centre, float radius)
{
    return {[=](glm::vec2 p) { return glm::distance(p, centre) - radius; }, centre - radius, centre + radius};
}

Shape Ellipse(glm::vec2 centre, glm::vec2 radii, float degrees)
{
    const float a = glm::radians(degrees);
    const glm::vec2 axis{std::cos(a), std::sin(a)};
    // The box uses the longer radius both ways, so it holds the ellipse at any rotation.
    const float reach = std::max(radii.x, radii.y);
    return {[=](glm::vec2 p) {
                const glm::vec2 d = p - centre;
                // Projects the offset onto the rotated axes, so the division by the radii below
                // can treat the ellipse as upright.
                const glm::vec2 local{glm::dot(d, axis), axis.x * d.y - axis.y * d.x};
                // Scaled-circle distance: exact on the axes, close enough between them at these sizes.
                const float k = glm::length(local / radii);
                return (k - 1.0f) * std::min(radii.x, radii.y);
            },
            centre - reach, centre + reach};
}

Shape Rect(glm::vec2 min, glm::vec2 max, float cornerRadius)
{
    const glm::vec2 centre = 0.5f * (min + max);
    const glm::vec2 half = 0.5f * (max - min);
    // Capped at half the shorter side: a larger radius gives fully rounded ends rather than a
    // negative inner box.
    const float r = std::min({cornerRadius, half.x, half.y});
    return {[=](glm::vec2 p) {
                // q is measured from the corner circles' centres. The length term handles points
                // beyond them, the min term points within. For a unit square with r = 0.2, the
                // centre has q = -0.3 on both axes and so distance -0.3 - 0.2 = -0.5.
                const glm::vec2 q = glm::abs(p - centre) - half + r;
                return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
            },
            min, max};
}

Shape Segment(glm::vec2 a, glm::vec2 b, float halfWidth)
{
    return {[=](glm::vec2 p) {
                const glm::vec2 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                // t is the nearest point along the stroke, held to its ends, which makes the ends
                // round. Equal end points give t = 0, a dot, instead of a division by zero.
                const float t = len2 > 0.0f ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                return glm::distance(p, a + t * ab) - halfWidth;
            },
            glm::min(a, b) - halfWidth, glm::max(a, b) + halfWidth};
}

Shape Annulus(glm::vec2 centre, float radius, float halfWidth)
{
    return {[=](glm::vec2 p) { return std::abs(glm::distance(p, centre) - radius) - halfWidth; },
            centre - radius - halfWidth, centre + radius + halfWidth};
}

// The ring's distance applies within the swept angle, and elsewhere the distance to the nearer end
// point, which gives round ends. The span is not wrapped, so an arc across zero is written as 350
// to 370, not 350 to 10. The box is that of the full ring.
Shape Arc(glm::vec2 centre, float radius, float halfWidth, float fromDegrees, float toDegrees)
{
    const float from = glm::radians(fromDegrees);
    const float span = glm::radians(toDegrees - fromDegrees);
    const glm::vec2 endA = centre + radius * glm::vec2(std::cos(from), std::sin(from));
    const glm::vec2 endB = centre + radius * glm::vec2(std::cos(from + span), std::sin(from + span));
    return {[=](glm::vec2 p) {
                const glm::vec2 d = p - centre;
                float angle = std::atan2(d.y, d.x) - from;
                // Brings the angle into one positive turn, since fmod keeps the sign. With the
                // start at 350 degrees, a point at 10 gives -340, then 20, which lies within a
                // span of 20.
                angle = std::fmod(std::fmod(angle, glm::two_pi<float>()) + glm::two_pi<float>(), glm::two_pi<float>());
                if (angle <= span)
                    return std::abs(glm::length(d) - radius) - halfWidth;
                return std::min(glm::distance(p, endA), glm::distance(p, endB)) - halfWidth;
            },
            centre - radius - halfWidth, centre + radius + halfWidth};
}

// Distance to the nearest edge, made negative when a ray from the point crosses the outline an odd
// number of times; that parity is why the winding does not matter.
Shape Polygon(std::vector<glm::vec2> points)
{
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {[pts = std::move(points)](glm::vec2 p) {
                float best = std::numeric_limits<float>::max();
                bool inside = false;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const glm::vec2 a = pts[j], b = pts[i];
                    const glm::vec2 ab = b - a;
                    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                    best = std::min(best, glm::distance(p, a + t * ab));
                    // One end counts as above only when strictly greater, so a corner shared by
                    // two edges is not counted twice. Level edges fail the first test, which keeps
                    // b.y - a.y from being zero in the division.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x)
                        inside = !inside;
                }
                return inside ? -best : best;
            },
            lo, hi};
}

Shape Star(glm::vec2 centre, float outer, float inner, int points, float degrees)
{
    std::vector<glm::vec2> corners;
    for (int i = 0; i < 2 * points; ++i) {
        // The 90 degrees taken off put the first tip at the top, as y runs down. Tips and notches
        // alternate: five points make ten corners, 36 degrees apart.
        const float a = glm::radians(degrees - 90.0f) + glm::pi<float>() * static_cast<float>(i) / points;
        corners.push_back(centre + (i % 2 == 0 ? outer : inner) * glm::vec2(std::cos(a), std::sin(a)));
    }
    return Polygon(std::move(corners));
}

// Lowering the distance moves the outline outwards, so the box has to widen by the same amount or
// Cover would cut the new rim off.
Shape Grow(Shape shape, float by)
{
    auto inner = std::move(shape.distance);
    return {[inner = std::move(inner), by](glm::vec2 p) { return inner(p) - by; }, shape.min - by, shape.max + by};
}

Canvas::Canvas(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height), Colour(0.0f))
{}

// Expects four bytes per pixel, row by row, as ToImage writes them.
Canvas Canvas::From(const engine::render::Image& image)
{
    Canvas canvas(image.width, image.height);
    for (std::size_t i = 0; i < canvas._pixels.size(); ++i)
        canvas._pixels[i] =
            Colour(image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2], image.rgba[4 * i + 3]) / 255.0f;
    return canvas;
}

void Canvas::Fill(Colour c)
{
    std::fill(_pixels.begin(), _pixels.end(), c);
}

// Overwrites the rows rather than blending. Needs at least two stops, because each row mixes a
// neighbouring pair.
void Canvas::VerticalGradient(std::initializer_list<Colour> stops)
{
    const std::vector<Colour> s(stops);
    for (int y = 0; y < _height; ++y) {
        const float t =
            static_cast<float>(y) / static_cast<float>(std::max(_height - 1, 1)) * static_cast<float>(s.size() - 1);
        // With three stops and 101 rows, row 75 has t = 1.5 and mixes stops 1 and 2 equally. The
        // cap matters on the last row, where t equals the last index and i + 1 would run past the
        // end.
        const auto i = std::min(static_cast<std::size_t>(t), s.size() - 2);
        const Colour c = glm::mix(s[i], s[i + 1], t - static_cast<float>(i));
        std::fill_n(_pixels.begin() + static_cast<std::ptrdiff_t>(y * _width), _width, c);
    }
}

template <typename Apply>
void Canvas::Cover(const Shape& shape, float softness, Apply&& apply)
{
    const float scale = static_cast<float>(_width);
    // Widens the box for the part of the edge band outside the outline, with a pixel to spare for
    // rounding.
    const float pad = softness + PixelSize();
    const int x0 = std::max(0, static_cast<int>(std::floor((shape.min.x - pad) * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor((shape.min.y - pad) * scale)));
    const int x1 = std::min(_width - 1, static_cast<int>(std::ceil((shape.max.x + pad) * scale)));
    const int y1 = std::min(_height - 1, static_cast<int>(std::ceil((shape.max.y + pad) * scale)));
    const float edge = std::max(softness, PixelSize());
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Samples at the pixel's centre. Both axes divide by the width, which keeps circles
            // round on a canvas that is not square.
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) / scale, (static_cast<float>(y) + 0.5f) / scale};
            const float d = shape.distance(p);
            // Coverage falls from 1 to 0 across the edge band, centred on the outline.
            const float coverage = glm::clamp(0.5f - d / edge, 0.0f, 1.0f);
            if (coverage > 0.0f)
                apply(_pixels[static_cast<std::size_t>(y * _width + x)], coverage, p);
        }
}

// Alpha falls with the square of the closeness: halfway out it is a quarter of c's. It reaches
// zero at the rim, so the coverage can be ignored without leaving a visible edge.
void Canvas::RadialGlow(glm::vec2 centre, float radius, Colour c)
{
    Cover(Circle(centre, radius), 0.0f, [&](Colour& px, float, glm::vec2 p) {
        const float t = 1.0f - glm::clamp(glm::distance(p, centre) / radius, 0.0f, 1.0f);
        const float a = c.a * t * t;
        const float out = a + px.a * (1.0f - a);
        if (out > 0.0f)
            px = Colour((glm::vec3(c) * a + glm::vec3(px) * px.a * (1.0f - a)) / out, out);
    });
}

void Canvas::Draw(const Shape& shape, Colour c)
{
    Draw(shape, [c](glm::vec2) { return c; });
}

void Canvas::Draw(const Shape& shape, const std::function<Colour(glm::vec2)>& paint)
{
    Cover(shape, PixelSize(), [&](Colour& px, float coverage, glm::vec2 p) {
        const Colour c = paint(p);
        const float a = c.a * coverage;
        const float out = a + px.a * (1.0f - a);
        if (out <= 0.0f)
            return;
        // Pixels hold straight colour, so each side is weighted by its alpha and the sum divided
        // by the result's. Half-opaque paint over a half-opaque pixel gives out = 0.75, with the
        // paint counting for two thirds.
        const glm::vec3 rgb = (glm::vec3(c) * a + glm::vec3(px) * px.a * (1.0f - a)) / out;
        px = Colour(rgb, out);
    });
}

void Canvas::DrawSoft(const Shape& shape, Colour c, float softness)
{
    Cover(shape, softness, [&](Colour& px, float coverage, glm::vec2) {
        const float a = c.a * coverage;
        const float out = a + px.a * (1.0f - a);
        if (out <= 0.0f)
            return;
        px = Colour((glm::vec3(c) * a + glm::vec3(px) * px.a * (1.0f - a)) / out, out);
    });
}

void Canvas::Blur(int radius)
{
    if (radius <= 0)
        return;
    // Blurs premultiplied colour, so transparent pixels do not darken the edges they meet.
    std::vector<Colour> a(_pixels.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = Colour(glm::vec3(_pixels[i]) * _pixels[i].a, _pixels[i].a);
    std::vector<Colour> b(a.size());
    // Running-sum box average along rows or columns, so the cost per pixel does not grow with the
    // radius. The two buffers must differ, because the window still reads pixels behind the one
    // being written.
    const auto pass = [&](std::vector<Colour>& from, std::vector<Colour>& to, bool horizontal) {
        const int n = horizontal ? _width : _height;
        const int lines = horizontal ? _height : _width;
        for (int line = 0; line < lines; ++line) {
            const auto at = [&](int i) -> Colour& {
                // Past the border the edge pixel repeats, so the window always holds 2 * radius +
                // 1 samples and the borders do not fade.
                const int c = std::clamp(i, 0, n - 1);
                return from[static_cast<std::size_t>(horizontal ? line * _width + c : c * _width + line)];
            };
            Colour sum(0.0f);
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < n; ++i) {
                to[static_cast<std::size_t>(horizontal ? line * _width + i : i * _width + line)] =
                    sum / static_cast<float>(2 * radius + 1);
                // Slides the window on by one: the next pixel enters, the oldest leaves.
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    // Each round ends with the result back in a, which the loop below reads.
    for (int k = 0; k < 3; ++k) {
        pass(a, b, true);
        pass(b, a, false);
    }
    for (std::size_t i = 0; i < a.size(); ++i)
        _pixels[i] = a[i].a > 0.0f ? Colour(glm::vec3(a[i]) / a[i].a, a[i].a) : Colour(0.0f);
}

engine::render::Image Canvas::ToImage() const
{
    engine::render::Image image{_width, _height, {}};
    image.rgba.resize(_pixels.size() * 4);
    const auto byte = [](float v) {
        // Rounds to nearest, so 0.5 becomes 128, and a byte loaded by From comes back unchanged.
        return static_cast<std::uint8_t>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        image.rgba[4 * i] = byte(_pixels[i].r);
        image.rgba[4 * i + 1] = byte(_pixels[i].g);
        image.rgba[4 * i + 2] = byte(_pixels[i].b);
        image.rgba[4 * i + 3] = byte(_pixels[i].a);
    }
    return image;
}

float Scatter(std::uint32_t seed, std::uint32_t index)
{
    // A small integer hash (lowbias32): well mixed, no state.
    std::uint32_t x = seed * 0x9e3779b9u ^ (index + 0x7f4a7c15u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but stays below
    // 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

} // namespace quadlo::app::scenes::art
