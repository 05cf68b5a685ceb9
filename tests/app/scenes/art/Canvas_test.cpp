/*
 * Draws shapes on small canvases and reads single pixels of the finished image to check coverage,
 * soft edges, blending and blur. Coordinates are measured in canvas widths on both axes, with y
 * running down. The sample points for inside and outside keep clear of the outline, because pixels
 * on it hold partial alpha.
 */
#include "app/scenes/art/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace quadlo::app::scenes::art {
namespace {

// Alpha of the pixel under point p (canvas units) after drawing `shape` in opaque white.
struct Drawn {
    engine::render::Image image;

    float AlphaAt(glm::vec2 p) const
    {
        // The width scales y as well. In an image of 100 by 200 the point (0.5, 1.5) is pixel (50,
        // 150), whose alpha is byte (150 * 100 + 50) * 4 + 3 = 60203. The point must lie on the
        // canvas, for the index is not checked.
        const int x = static_cast<int>(p.x * image.width), y = static_cast<int>(p.y * image.width);
        return image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)] / 255.0f;
    }
};

Drawn DrawOne(const Shape& shape, int width = 100, int height = 100)
{
    Canvas canvas(width, height);
    canvas.Draw(shape, Rgb(0xffffff));
    return {canvas.ToImage()};
}

TEST(Canvas, ShapesCoverTheirInsideOnly)
{
    struct Case {
        std::string name;
        Shape shape;
        glm::vec2 inside;
        glm::vec2 outside;
    };
    // The outside points sit where a simpler shape would still cover them. That of the rounded
    // rect is within the plain rectangle, but about 0.19 from the corner's centre (0.35, 0.35) and
    // so beyond the radius 0.15. That of the star is 0.3 from the centre, halfway between two
    // tips, where the outline comes in to 0.15.
    const Case cases[] = {
        {"circle", Circle({0.5f, 0.5f}, 0.2f), {0.62f, 0.5f}, {0.5f, 0.75f}},
        {"ellipse turned upright", Ellipse({0.5f, 0.5f}, {0.3f, 0.1f}, 90.0f), {0.5f, 0.75f}, {0.75f, 0.5f}},
        {"rounded rect", Rect({0.2f, 0.2f}, {0.8f, 0.6f}, 0.15f), {0.5f, 0.58f}, {0.215f, 0.215f}},
        {"stroke", Segment({0.1f, 0.1f}, {0.9f, 0.9f}, 0.05f), {0.7f, 0.72f}, {0.7f, 0.5f}},
        {"annulus", Annulus({0.5f, 0.5f}, 0.3f, 0.05f), {0.5f, 0.82f}, {0.5f, 0.5f}},
        // Clockwise on screen from 0 degrees (right) to 90 (down): the lower right quarter.
        {"arc",
         Arc({0.5f, 0.5f}, 0.3f, 0.04f, 0.0f, 90.0f),
         {0.5f + 0.21f, 0.5f + 0.21f},
         {0.5f + 0.21f, 0.5f - 0.21f}},
        {"polygon clockwise", Polygon({{0.1f, 0.1f}, {0.9f, 0.1f}, {0.5f, 0.9f}}), {0.5f, 0.4f}, {0.15f, 0.6f}},
        {"polygon counter-clockwise", Polygon({{0.5f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.1f}}), {0.5f, 0.4f}, {0.15f, 0.6f}},
        {"star", Star({0.5f, 0.5f}, 0.4f, 0.15f, 5), {0.5f, 0.15f}, {0.5f + 0.3f * 0.59f, 0.5f - 0.3f * 0.81f}},
        {"grown circle", Grow(Circle({0.5f, 0.5f}, 0.1f), 0.1f), {0.5f, 0.68f}, {0.5f, 0.72f}},
    };
    for (const auto& c : cases) {
        const Drawn drawn = DrawOne(c.shape);
        EXPECT_EQ(drawn.AlphaAt(c.inside), 1.0f) << c.name;
        EXPECT_EQ(drawn.AlphaAt(c.outside), 0.0f) << c.name;
    }
}

TEST(Canvas, EdgesBlendOverAboutOnePixel)
{
    Canvas canvas(100, 100);
    canvas.Fill(Rgb(0x000000));
    canvas.Draw(Rect({0.2f, 0.2f}, {0.505f, 0.8f}), Rgb(0xffffff)); // the edge halfway into pixel 50
    const auto image = canvas.ToImage();
    const auto red = [&](int x) { return image.rgba[static_cast<std::size_t>((50 * 100 + x) * 4)]; };
    EXPECT_EQ(red(49), 255);
    // The edge lies at 0.505 * 100 = 50.5, so half of this pixel is white over black.
    EXPECT_NEAR(red(50), 128, 2);
    EXPECT_EQ(red(51), 0);
}

TEST(Canvas, TranslucentColourBlendsOverWhatIsThere)
{
    Canvas canvas(10, 10);
    canvas.Fill(Rgb(0x0000ff));
    canvas.Draw(Rect({0, 0}, {1, 1}), Rgb(0xff0000, 0.25f));
    const auto image = canvas.ToImage();
    // Red becomes 0.25 * 255 = 63.75, and blue keeps 0.75 * 255 = 191.25.
    EXPECT_NEAR(image.rgba[0], 64, 1);
    EXPECT_NEAR(image.rgba[2], 191, 1);
    EXPECT_EQ(image.rgba[3], 255);
}

TEST(Canvas, BlurSpreadsColourWithoutDarkeningTransparentEdges)
{
    Canvas canvas(40, 40);
    canvas.Draw(Rect({0.25f, 0.25f}, {0.75f, 0.75f}), Rgb(0xff8000));
    canvas.Blur(3);
    const auto image = canvas.ToImage();
    const auto at = [&](int x, int y, int k) { return image.rgba[static_cast<std::size_t>((y * 40 + x) * 4 + k)]; };
    // The square covers pixels 10 to 29 on both axes, so column 9 and row 9 lie just outside it.
    EXPECT_GT(at(9, 20, 3), 0) << "alpha spreads out, also downwards and sideways";
    EXPECT_GT(at(20, 9, 3), 0);
    EXPECT_LT(at(9, 20, 3), 128);
    // Where it fades, the colour stays the colour, not a mix with the transparent black.
    EXPECT_NEAR(at(9, 20, 0), 255, 2);
    EXPECT_NEAR(at(9, 20, 1), 128, 2);
}

TEST(Canvas, NonSquareCanvasesMeasureBothAxesInWidths)
{
    Canvas canvas(100, 200);
    EXPECT_FLOAT_EQ(canvas.Height(), 2.0f);
    canvas.Draw(Circle({0.5f, 1.5f}, 0.1f), Rgb(0xffffff));
    const Drawn drawn{canvas.ToImage()};
    EXPECT_EQ(drawn.AlphaAt({0.5f, 1.5f}), 1.0f);
    // The point is 0.15 widths or 15 pixels below the centre, past the radius of 10 pixels.
    EXPECT_EQ(drawn.AlphaAt({0.5f, 1.65f}), 0.0f);
    EXPECT_EQ(drawn.AlphaAt({0.5f, 0.5f}), 0.0f);
}

} // namespace
} // namespace quadlo::app::scenes::art
