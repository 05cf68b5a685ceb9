#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quadlo::engine::render {

// Picture names to the renderer's textures: the first request for a name asks the asset
// source once and uploads what it gives; later requests, and names the source lacks, are
// answered from memory. Main thread only (the upload runs on the renderer's thread).
class TextureRegistry {
public:
    struct Texture {
        std::uint32_t handle = 0; // 0: the source has no such picture
        int width = 0;
        int height = 0;
        explicit operator bool() const { return handle != 0; }
    };
    using Upload = std::function<std::uint32_t(const Image&)>;
    using Release = std::function<void(std::uint32_t)>;

    TextureRegistry(IAssetSource& source, Upload upload, Release release = {})
        : _source(source), _upload(std::move(upload)), _release(std::move(release))
    {}
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;
    ~TextureRegistry()
    {
        if (_release)
            for (const auto& [name, texture] : _textures)
                if (texture.handle)
                    _release(texture.handle);
    }

    const Texture& Get(std::string_view name)
    {
        if (auto it = _textures.find(std::string(name)); it != _textures.end())
            return it->second;
        Texture texture;
        if (!name.empty())
            if (auto image = _source.Picture(name); image && !image->IsEmpty() &&
                image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4)
                texture = {_upload(*image), image->width, image->height};
        return _textures.emplace(std::string(name), texture).first->second;
    }
    std::size_t Size() const { return _textures.size(); }

private:
    IAssetSource& _source;
    Upload _upload;
    Release _release;
    std::unordered_map<std::string, Texture> _textures;
};

} // namespace quadlo::engine::render
