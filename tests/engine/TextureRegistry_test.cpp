/*
 * Checks that a texture registry asks its source for a picture once per name, uploads it through
 * one callback and returns the same handle from then on. A name the source does not know is
 * remembered too, so it is not asked for again. What was uploaded is released through the second
 * callback when the registry is destroyed.
 */
#include "engine/render/TextureRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quadlo::engine::render {
namespace {

// Pictures by name, counting how often each is asked for.
class CountingSource final : public IAssetSource {
public:
    // The transparent std::less<> lets find take a string_view without building a string first.
    std::map<std::string, Image, std::less<>> pictures;
    std::map<std::string, int, std::less<>> asked;

    std::optional<Image> Picture(std::string_view name) override
    {
        ++asked[std::string(name)];
        if (auto it = pictures.find(name); it != pictures.end())
            return it->second;
        return std::nullopt;
    }
    std::optional<MeshData> Mesh(std::string_view) override { return std::nullopt; }
};

Image Solid(int w, int h)
{
    // Four bytes per pixel, so Solid(4, 2) holds 32.
    return {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 200)};
}

TEST(TextureRegistry, AsksOncePerNameAndUploadsOnlyWhatTheSourceHas)
{
    CountingSource source;
    source.pictures["cube/cheese"] = Solid(4, 2);
    source.pictures["flag/broken"] = {4, 4, std::vector<std::uint8_t>(10)}; // fewer bytes than pixels
    source.pictures["ui/empty"] = {};
    std::vector<int> uploads;
    // Declared outside the registry's scope because the release callback still writes here while
    // the registry is destroyed.
    std::vector<std::uint32_t> released;
    {
        TextureRegistry registry(
            source,
            [&](const Image& image) {
                uploads.push_back(image.width);
                // Handles count up from 1, so the only picture uploaded gets handle 1, the one
                // expected back in the released list.
                return static_cast<std::uint32_t>(uploads.size());
            },
            [&](std::uint32_t handle) { released.push_back(handle); });

        const auto& cheese = registry.Get("cube/cheese");
        EXPECT_TRUE(cheese);
        EXPECT_EQ(cheese.width, 4);
        EXPECT_EQ(cheese.height, 2);
        EXPECT_EQ(registry.Get("cube/cheese").handle, cheese.handle);
        for (const char* missing : {"cube/unknown", "flag/broken", "ui/empty", ""})
            for (int i = 0; i < 2; ++i)
                EXPECT_FALSE(registry.Get(missing)) << missing;
    }
    EXPECT_EQ(uploads, std::vector<int>{4});
    EXPECT_EQ(released, std::vector<std::uint32_t>{1}); // what was uploaded goes with the registry
    EXPECT_EQ(source.asked["cube/cheese"], 1);
    EXPECT_EQ(source.asked["cube/unknown"], 1);
    EXPECT_EQ(source.asked.count(""), 0u); // no name, no question
}

} // namespace
} // namespace quadlo::engine::render
