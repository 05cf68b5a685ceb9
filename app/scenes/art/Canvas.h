#pragma once

#include "engine/render/Image.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace quadlo::app::scenes::art {

// Straight (not premultiplied) RGBA, each channel 0..1.
using Colour = glm::vec4;

// 0xRRGGBB with an alpha of its own.
Colour Rgb(std::uint32_t hex, float alpha = 1.0f);
// `c` with its red, green and blue scaled by `factor` (above 1 lightens), alpha kept.
Colour Shade(Colour c, float factor);
Colour Mix(Colour a, Colour b, float t);
Colour WithAlpha(Colour c, float alpha);

// A shape by its signed distance (negative inside) in canvas units, with the box outside of
// which it is surely absent, so drawing only visits pixels that may be covered.
struct Shape {
    std::function<float(glm::vec2)> distance;
    glm::vec2 min;
    glm::vec2 max;
};

Shape Circle(glm::vec2 centre, float radius);
Shape Ellipse(glm::vec2 centre, glm::vec2 radii, float degrees = 0.0f);
Shape Rect(glm::vec2 min, glm::vec2 max, float cornerRadius = 0.0f);
Shape Segment(glm::vec2 a, glm::vec2 b, float halfWidth); // a stroke with round ends
Shape Annulus(glm::vec2 centre, float radius, float halfWidth);
// An arc of an annulus from `fromDegrees` to `toDegrees`, clockwise on screen (y is down).
Shape Arc(glm::vec2 centre, float radius, float halfWidth, float fromDegrees, float toDegrees);
Shape Polygon(std::vector<glm::vec2> points); // any simple polygon, either winding
Shape Star(glm::vec2 centre, float outer, float inner, int points, float degrees = 0.0f);
Shape Grow(Shape shape, float by); // rounder and larger by `by` (negative shrinks)

// A picture being drawn. Coordinates are in units of the canvas width, y down: x runs 0..1 and
// y 0..Height(). Shapes are anti-aliased over one pixel; colours blend source-over.
class Canvas {
public:
    Canvas(int width, int height);
    static Canvas From(const engine::render::Image& image);

    float Height() const { return static_cast<float>(_height) / static_cast<float>(_width); }
    float PixelSize() const { return 1.0f / static_cast<float>(_width); }

    void Fill(Colour c);
    // Top to bottom through evenly spaced stops.
    void VerticalGradient(std::initializer_list<Colour> stops);
    void RadialGlow(glm::vec2 centre, float radius, Colour c); // fading from c at the centre to nothing
    void Draw(const Shape& shape, Colour c);
    // Colour picked per point (for shading inside a shape).
    void Draw(const Shape& shape, const std::function<Colour(glm::vec2)>& paint);
    // Soft-edged shape: coverage fades over `softness` canvas units outside and inside the edge.
    void DrawSoft(const Shape& shape, Colour c, float softness);
    // Box blur, three passes, radius in pixels: a smooth, cheap stand-in for a Gaussian.
    void Blur(int radius);

    engine::render::Image ToImage() const;

private:
    // Calls apply(pixel, coverage, point) for each pixel the shape covers; defined where used.
    template <typename Apply>
    void Cover(const Shape& shape, float softness, Apply&& apply);

    int _width;
    int _height;
    std::vector<Colour> _pixels;
};

// A stable pseudo-random number in 0..1 for the pair (seed, index): patterns that look scattered
// but are the same on every run.
float Scatter(std::uint32_t seed, std::uint32_t index);

} // namespace quadlo::app::scenes::art
