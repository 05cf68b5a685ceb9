#pragma once

#include "ui/ILocaController.h"

namespace quadlo::ui {

// The fixed English names of the cube skins (ids 0 to 35) and of the stages (ids 0 to 17).
class LocaController final : public ILocaController {
public:
    static constexpr const char* UnknownName = "Unknown";

    std::string GetCubeName(int id) const override;
    std::string GetStageName(int id) const override;
};

} // namespace quadlo::ui
