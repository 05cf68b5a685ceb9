#include "ui/UIFlag.h"

#include "engine/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quadlo::ui {

const engine::render::Picture& UIFlag::PictureFor(std::string_view country) const
{
    if (country.empty())
        return fallback;
    std::string code(country);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = std::find_if(flags.begin(), flags.end(), [&](const auto& p) { return p.name == code; });
    return found != flags.end() ? *found : fallback;
}

void UIFlag::SetFlag(std::string_view country)
{
    if (!target)
        return;
    const auto& picture = PictureFor(country);
    if (!(target->Picture() == picture))
        target->SetPicture(picture);
}

} // namespace quadlo::ui
