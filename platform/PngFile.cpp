/*
 * Checks that the pixel buffer fits the picture's dimensions, then hands it to stb_image_write as
 * tightly packed rows of four bytes per pixel.
 */
#include "platform/PngFile.h"

#include <stb_image_write.h>

#include <cstddef>

namespace quadlo::platform {

bool WritePng(const std::filesystem::path& file, const engine::render::Image& image)
{
    if (image.IsEmpty())
        return false;
    // Widened before multiplying, so large dimensions do not overflow int; 2 x 3 pixels need 24
    // bytes.
    const auto expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.rgba.size() != expected)
        return false;
    const int stride = image.width * 4;
    return stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), stride) != 0;
}

} // namespace quadlo::platform
