#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"
#include "engine/render/Picture.h"

#include <glm/vec4.hpp>

#include <string_view>
#include <utility>

namespace quadlo::engine::ui {

// Shows a picture (or a plain colour when it has none) over its element's rect. An image is
// a hit target unless told otherwise, so a panel with a background catches touches.
// Clips drive "alpha".
class Image : public ClonableComponent<Image>, public anim::IAnimatable {
public:
    Image() = default;
    explicit Image(render::Picture picture, glm::vec4 color = glm::vec4(1.0f))
        : _picture(std::move(picture)), _color(color)
    {}

    const render::Picture& Picture() const { return _picture; }
    void SetPicture(render::Picture picture) { _picture = std::move(picture); }
    // Multiplies the picture; white shows it as it is.
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    // Fit the picture's aspect inside the rect instead of stretching it.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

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
    bool _preserveAspect = false;
    bool _raycastTarget = true;
};

} // namespace quadlo::engine::ui
