/*
 * Checks that the generated interface pictures can be tinted, that the vignette is open in the
 * middle, and that blurred placeholders exist for numbered names. Each test asks Picture for an
 * image by name and reads its RGBA bytes directly, with no renderer involved. ToneOf reduces an
 * image to two averages, which the tint and placeholder tests compare with thresholds.
 */
#include "app/scenes/art/InterfacePictures.h"

#include <gtest/gtest.h>

namespace quadlo::app::scenes::art::uipictures {
namespace {

// Mean brightness and coverage of a picture's pixels, weighted by their alpha.
struct Tone {
    float brightness = 0.0f;
    float coverage = 0.0f;
};

// One white opaque pixel beside a fully transparent one gives light 1 and alpha 1, so brightness
// is 1 and coverage 0.5. Weighting by alpha keeps the colour of invisible pixels out of the
// brightness. The image needs at least one pixel, as coverage divides by their number.
Tone ToneOf(const engine::render::Image& image)
{
    double light = 0.0, alpha = 0.0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const double a = image.rgba[i + 3] / 255.0;
        light += a * (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / (3 * 255.0);
        alpha += a;
    }
    // A fully transparent picture has no visible colour to average, so its brightness counts as 0
    // and fails a brightness check.
    return {alpha > 0 ? static_cast<float>(light / alpha) : 0.0f,
            static_cast<float>(alpha / static_cast<double>(image.rgba.size() / 4))};
}

TEST(InterfacePictures, TintedPicturesAreDrawnLightSoTheirTintShows)
{
    // The scenes colour these by the element's colour; a dark picture would swallow it.
    for (const char* name : {"ui/button", "ui/panel", "ui/badge", "ui/vignette", "ui/spinner", "ui/circle", "ui/star",
                             "ui/check", "ui/cross", "ui/arrow", "fx/glow", "fx/spark", "fx/dust"}) {
        const auto picture = Picture(name);
        ASSERT_TRUE(picture.has_value()) << name;
        EXPECT_GT(ToneOf(*picture).brightness, 0.8f) << name;
    }
}

TEST(InterfacePictures, TheVignetteLeavesTheMiddleClear)
{
    const auto vignette = Picture("ui/vignette");
    // Rows are stored one after another with four bytes per pixel, alpha last: at width 4, pixel
    // (1, 2) has its alpha at (2 * 4 + 1) * 4 + 3 = 39.
    const auto alpha = [&](int x, int y) {
        return vignette->rgba[static_cast<std::size_t>((y * vignette->width + x) * 4 + 3)];
    };
    EXPECT_EQ(alpha(vignette->width / 2, vignette->height / 2), 0);
    // The left and bottom edges are sampled at their midpoints, not in a corner, so darkness
    // confined to the corners would not pass.
    EXPECT_GT(alpha(0, vignette->height / 2), 200);
    EXPECT_GT(alpha(vignette->width / 2, vignette->height - 1), 200);
}

TEST(InterfacePictures, BlurredPlaceholdersExistForAnyPositiveNumber)
{
    for (const char* name : {"blur/flag-1", "blur/flag-6", "blur/flag-7", "blur/name-1", "blur/name-42"}) {
        const auto picture = Picture(name);
        ASSERT_TRUE(picture.has_value()) << name;
        EXPECT_GT(ToneOf(*picture).coverage, 0.1f) << name;
    }
    // Different numbers must give different pixels, or one shared blur would satisfy the loop
    // above.
    EXPECT_NE(Picture("blur/flag-1")->rgba, Picture("blur/flag-2")->rgba);
}

} // namespace
} // namespace quadlo::app::scenes::art::uipictures
