#pragma once

#include <string>

namespace quadlo::ui {

// Display names of cube skins and stages.
class ILocaController {
public:
    virtual ~ILocaController() = default;

    // "Unknown" for an id without a name.
    virtual std::string GetCubeName(int id) const = 0;
    virtual std::string GetStageName(int id) const = 0;
};

} // namespace quadlo::ui
