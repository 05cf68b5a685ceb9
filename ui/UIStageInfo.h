#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::engine::ui {
class Image;
class Label;
} // namespace quadlo::engine::ui
namespace quadlo::view {
class StageDB;
}

namespace quadlo::ui {

class ILocaController;

// A stage card of the carousel: the stage's name, move time, entry fee and prize (both
// stakes) and its preview picture, filled in once when set up. Main thread only.
class UIStageInfo : public engine::ClonableComponent<UIStageInfo> {
public:
    void Init(const view::StageDB& stages, const ILocaController& names);

    // "20.0 seconds" for 20000 ms.
    static std::string TimeText(int moveTimeInMs);

    // Configured.
    int StageId = 0;
    engine::ui::Image* Preview = nullptr;
    engine::ui::Label* TextName = nullptr;
    engine::ui::Label* Time = nullptr;
    engine::ui::Label* EntryFee = nullptr;
    engine::ui::Label* Prize = nullptr;
};

} // namespace quadlo::ui
