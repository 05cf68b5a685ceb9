#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace quadlo::engine::ui {

// An axis-aligned rectangle, y up. Contains is half-open (min inclusive, max exclusive), so
// elements that share an edge never both claim a point.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect FromPositionSize(glm::vec2 position, glm::vec2 size) { return {position, position + size}; }

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    Rect Intersect(const Rect& other) const
    {
        Rect r{glm::max(min, other.min), glm::min(max, other.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    bool operator==(const Rect&) const = default;
};

// Maps a point by per-axis scale then translation; UI elements are never rotated.
struct Affine2 {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    Rect Apply(const Rect& r) const
    {
        const glm::vec2 a = Apply(r.min);
        const glm::vec2 b = Apply(r.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    // this(other(p))
    Affine2 Then(const Affine2& inner) const { return {scale * inner.scale, scale * inner.offset + offset}; }
    // Undoes Apply; an axis scaled to 0 maps back to 0.
    glm::vec2 Invert(glm::vec2 p) const
    {
        const glm::vec2 safe{scale.x == 0.0f ? 1.0f : scale.x, scale.y == 0.0f ? 1.0f : scale.y};
        return (p - offset) / safe;
    }
};

} // namespace quadlo::engine::ui
