#pragma once

#include "engine/Component.h"
#include "engine/render/Picture.h"

#include <string_view>
#include <vector>

namespace quadlo::engine::ui {
class Image;
}

namespace quadlo::ui {

// Shows a player's country flag: the picture of `flags` whose name is the country code, in any
// case, or ends in "/<code>" ("flag/DE"); `fallback` for an empty or unknown code. Main thread only.
class UIFlag : public engine::ClonableComponent<UIFlag> {
public:
    void SetFlag(std::string_view country);

    // The picture SetFlag shows for `country`.
    const engine::render::Picture& PictureFor(std::string_view country) const;

    engine::ui::Image* target = nullptr;
    engine::render::Picture fallback;
    std::vector<engine::render::Picture> flags;
};

} // namespace quadlo::ui
