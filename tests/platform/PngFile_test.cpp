/*
 * Writes small generated images with WritePng and checks the outcome from outside. One test
 * decodes the file again with stb_image and compares every byte; the other passes input that must
 * be refused and checks that no file is left behind. Both work in a scratch folder that the
 * fixture makes and deletes around each test.
 */
#include "platform/PngFile.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace quadlo::platform {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = fs::temp_directory_path() / ("quadlo-png-" + std::to_string(::getpid()));
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    fs::path _folder;
};

// Each channel has its own formula, so swapped channels, rows or columns change bytes: pixel (2,
// 1) becomes 80, 60, 0, 252.
engine::render::Image Pattern(int width, int height)
{
    engine::render::Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.rgba.push_back(static_cast<std::uint8_t>(x * 40));
            image.rgba.push_back(static_cast<std::uint8_t>(y * 60));
            image.rgba.push_back(static_cast<std::uint8_t>(x == y ? 255 : 0));
            image.rgba.push_back(static_cast<std::uint8_t>(255 - x - y));
        }
    return image;
}

TEST_F(PngFileTest, ReadsBackTheSamePixelsTopRowFirst)
{
    const auto image = Pattern(5, 3); // not square, so swapped sides or a flip show
    const auto file = _folder / "pattern.png";
    ASSERT_TRUE(WritePng(file, image));

    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, while `channels` still reports
    // what the file itself stores.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load(file.string().c_str(), &width, &height, &channels, 4), &stbi_image_free);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(channels, 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        ASSERT_EQ(pixels.get()[i], image.rgba[i]) << "byte " << i;
}

TEST_F(PngFileTest, RefusesWhatItCannotWrite)
{
    auto shortPixels = Pattern(4, 4);
    // Ten bytes are two and a half pixels, where 4 by 4 needs 64.
    shortPixels.rgba.resize(10);
    const struct {
        const char* what;
        fs::path file;
        engine::render::Image image;
    } cases[] = {
        {"empty image", _folder / "empty.png", {}},
        {"pixels short of the size", _folder / "short.png", shortPixels},
        {"missing folder", _folder / "missing" / "a.png", Pattern(2, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WritePng(c.file, c.image)) << c.what;
        EXPECT_FALSE(fs::exists(c.file)) << c.what;
    }
}

} // namespace
} // namespace quadlo::platform
