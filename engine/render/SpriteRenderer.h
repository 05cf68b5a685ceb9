#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"
#include "engine/render/Picture.h"

#include <glm/vec4.hpp>

#include <string_view>
#include <utility>

namespace quadlo::engine::render {

// Shows a picture on its node in the 3D pass: a quad of the picture's size in the node's
// x-y plane, centred on the node, seen from both sides. Clips drive "alpha".
class SpriteRenderer : public ClonableComponent<SpriteRenderer>, public anim::IAnimatable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(render::Picture picture) : _picture(std::move(picture)) {}

    const render::Picture& Picture() const { return _picture; }
    void SetPicture(render::Picture picture) { _picture = std::move(picture); }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    bool FlipX() const { return _flipX; }
    bool FlipY() const { return _flipY; }
    void SetFlip(bool x, bool y)
    {
        _flipX = x;
        _flipY = y;
    }
    // Sprites of one camera draw in ascending order, then back to front.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    bool SetAnimatedValue(std::string_view property, float value) override
    {
        if (property != "alpha")
            return false;
        _color.a = value;
        return true;
    }

private:
    render::Picture _picture;
    glm::vec4 _color{1.0f};
    bool _flipX = false;
    bool _flipY = false;
    int _sortingOrder = 0;
};

} // namespace quadlo::engine::render
