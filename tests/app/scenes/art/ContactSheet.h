/*
 * Builds one opaque picture out of many: Paste copies images into boxes, and DrawMesh renders a
 * textured mesh into a square box with a small software rasteriser. Both take positions in sheet
 * pixels from the top left and write through Blend, which drops what falls outside the sheet.
 * Later calls draw over earlier ones, since depth is compared only within one DrawMesh call.
 */
#pragma once

#include "engine/render/Image.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace quadlo::app::scenes::art::checks {

// A review sheet: pictures pasted into a grid, and meshes drawn with a plain lit shading, so
// a reviewer sees each skin as a cube, attached shape included.
class ContactSheet {
public:
    // The background components must lie within 0 to 1, for the cast to a byte does not clamp. It
    // drops the fraction, so 0.5 gives 127.
    ContactSheet(int width, int height, glm::vec3 background) : _image{width, height, {}}
    {
        _image.rgba.resize(static_cast<std::size_t>(width * height * 4));
        for (int i = 0; i < width * height; ++i) {
            _image.rgba[4 * i] = static_cast<std::uint8_t>(background.r * 255);
            _image.rgba[4 * i + 1] = static_cast<std::uint8_t>(background.g * 255);
            _image.rgba[4 * i + 2] = static_cast<std::uint8_t>(background.b * 255);
            _image.rgba[4 * i + 3] = 255;
        }
    }

    // The picture scaled into the box (sampled at each target pixel's centre), alpha over.
    void Paste(const engine::render::Image& picture, int x0, int y0, int w, int h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The centre of target column x lies at (2x + 1) / 2w of the width, worked out in
                // whole numbers. A picture 4 wide in a box 2 wide is sampled at columns 1 and 3.
                const int sx = std::min(picture.width - 1, (2 * x + 1) * picture.width / (2 * w));
                const int sy = std::min(picture.height - 1, (2 * y + 1) * picture.height / (2 * h));
                const auto* p = &picture.rgba[static_cast<std::size_t>((sy * picture.width + sx) * 4)];
                Blend(x0 + x, y0 + y, glm::vec3(p[0], p[1], p[2]) / 255.0f, p[3] / 255.0f);
            }
    }

    // The mesh seen from the front right and above, textured with `picture`, in a size x size box.
    void DrawMesh(const engine::render::MeshData& mesh, const engine::render::Image& picture, int x0, int y0, int size)
    {
        // The right factor acts first: the mesh turns about its upright axis, then its top tips
        // towards the viewer. No perspective follows, so distance does not change size.
        const glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(22.0f), glm::vec3(1, 0, 0)) *
            glm::rotate(glm::mat4(1.0f), glm::radians(-32.0f), glm::vec3(0, 1, 0));
        const glm::vec3 light = glm::normalize(glm::vec3(-0.3f, 1.0f, 0.6f));
        const float scale = static_cast<float>(size) / 4.6f; // -2.3..2.3 fills the box
        struct Projected {
            glm::vec3 screen;
            glm::vec3 normal;
            glm::vec2 uv;
        };
        std::vector<Projected> points;
        for (const auto& v : mesh.vertices) {
            const glm::vec3 p = glm::vec3(view * glm::vec4(v.position, 1.0f));
            const glm::vec3 n = glm::vec3(view * glm::vec4(v.normal, 0.0f));
            // The minus turns y up into y down. z keeps its sign, so a larger value is nearer. In
            // a box of 92 pixels the scale is 20, and a point one unit higher lands 20 pixels
            // further up.
            points.push_back({{x0 + size * 0.5f + p.x * scale, y0 + size * 0.55f - p.y * scale, p.z}, n, v.uv});
        }
        // The lowest float lets the first triangle at a pixel pass the depth test.
        std::vector<float> depth(static_cast<std::size_t>(size * size), std::numeric_limits<float>::lowest());
        // Turned by the same view as the normals, so the light stays fixed to the mesh. The 0 in w
        // marks a direction.
        const glm::vec3 viewLight = glm::vec3(view * glm::vec4(light, 0.0f));
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const Projected& a = points[mesh.indices[t]];
            const Projected& b = points[mesh.indices[t + 1]];
            const Projected& c = points[mesh.indices[t + 2]];
            // Twice the signed area on screen. Corners (0, 0), (0, 10), (10, 10) run anticlockwise
            // as seen and give 0 * 10 - 10 * 10 = -100, a front face. Triangles of zero area are
            // skipped as well, which keeps the divisions below valid.
            const float area = (b.screen.x - a.screen.x) * (c.screen.y - a.screen.y) -
                (b.screen.y - a.screen.y) * (c.screen.x - a.screen.x);
            if (area >= 0.0f)
                continue; // facing away (screen y runs down)
            // The range is cut to the box, which also keeps the depth index within its array.
            const int minX = std::max(x0, static_cast<int>(std::floor(std::min({a.screen.x, b.screen.x, c.screen.x}))));
            const int maxX =
                std::min(x0 + size - 1, static_cast<int>(std::ceil(std::max({a.screen.x, b.screen.x, c.screen.x}))));
            const int minY = std::max(y0, static_cast<int>(std::floor(std::min({a.screen.y, b.screen.y, c.screen.y}))));
            const int maxY =
                std::min(y0 + size - 1, static_cast<int>(std::ceil(std::max({a.screen.y, b.screen.y, c.screen.y}))));
            for (int y = minY; y <= maxY; ++y)
                for (int x = minX; x <= maxX; ++x) {
                    const glm::vec2 p(x + 0.5f, y + 0.5f);
                    const auto edge = [&](const Projected& u, const Projected& v) {
                        return (v.screen.x - u.screen.x) * (p.y - u.screen.y) -
                            (v.screen.y - u.screen.y) * (p.x - u.screen.x);
                    };
                    // Each weight is 1 at its own corner and 0 on the opposite edge, and together
                    // they make 1. Inside, the edge values are negative like the area, so the
                    // quotients come out positive.
                    const float wa = edge(b, c) / area, wb = edge(c, a) / area, wc = edge(a, b) / area;
                    if (wa < 0 || wb < 0 || wc < 0)
                        continue;
                    const float z = wa * a.screen.z + wb * b.screen.z + wc * c.screen.z;
                    float& d = depth[static_cast<std::size_t>((y - y0) * size + (x - x0))];
                    // At equal depth the triangle drawn first stays.
                    if (z <= d)
                        continue;
                    d = z;
                    const glm::vec2 uv = wa * a.uv + wb * b.uv + wc * c.uv;
                    // Mixing unit normals shortens them, so the length is restored before the dot
                    // product.
                    const glm::vec3 n = glm::normalize(wa * a.normal + wb * b.normal + wc * c.normal);
                    // A coordinate of exactly 1 would fall one past the last column; values
                    // outside 0 to 1 stay at the border instead of repeating the picture.
                    const int sx = std::clamp(static_cast<int>(uv.x * picture.width), 0, picture.width - 1);
                    const int sy = std::clamp(static_cast<int>(uv.y * picture.height), 0, picture.height - 1);
                    const auto* px = &picture.rgba[static_cast<std::size_t>((sy * picture.width + sx) * 4)];
                    // Faces turned away from the light keep half their colour. Full light gives
                    // 1.1, hence the limit of 1 in the next line, where the mesh is drawn opaque
                    // whatever alpha the picture has.
                    const float lit = 0.5f + 0.6f * std::max(0.0f, glm::dot(n, viewLight));
                    Blend(x, y, glm::min(glm::vec3(px[0], px[1], px[2]) / 255.0f * lit, 1.0f), 1.0f);
                }
        }
    }

    // Refers to the sheet's own picture, so it is valid while the sheet lives and shows later
    // drawing.
    const engine::render::Image& Image() const { return _image; }

private:
    void Blend(int x, int y, glm::vec3 colour, float alpha)
    {
        if (x < 0 || y < 0 || x >= _image.width || y >= _image.height)
            return;
        auto* p = &_image.rgba[static_cast<std::size_t>((y * _image.width + x) * 4)];
        // Only the three colours are mixed; alpha keeps the 255 from the constructor, so the sheet
        // stays opaque.
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<std::uint8_t>(std::lround(glm::mix(p[k] / 255.0f, colour[k], alpha) * 255.0f));
    }

    engine::render::Image _image;
};

} // namespace quadlo::app::scenes::art::checks
