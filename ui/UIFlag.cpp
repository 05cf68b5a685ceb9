/*
 * Finds the first flag picture that matches a country code and puts it on the target image.
 */
#include "ui/UIFlag.h"

#include "engine/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quadlo::ui {

const engine::render::Picture& UIFlag::PictureFor(std::string_view country) const
{
    // An empty code would otherwise match a name that is empty or ends in a slash.
    if (country.empty())
        return fallback;
    const auto sameCode = [country](std::string_view name) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0. For "flag/DE" it gives 4, so
        // "DE" remains.
        name = name.substr(name.rfind('/') + 1); // the whole name when it has no folder
        return name.size() == country.size() &&
            std::equal(name.begin(), name.end(), country.begin(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    const auto found = std::find_if(flags.begin(), flags.end(), [&](const auto& p) { return sameCode(p.name); });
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
