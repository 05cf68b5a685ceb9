#pragma once

#include "engine/Component.h"

namespace quadlo::backend::model {
struct IProfile;
}
namespace quadlo::engine::ui {
class InputField;
class Label;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

class UIFlag;

// A player's statistics block: name, flag, gold won, games won of played, win rate, streak,
// cubes placed and the averages. Main thread only.
class UIProfileInfo : public engine::ClonableComponent<UIProfileInfo> {
public:
    void Refresh(const backend::model::IProfile& p);

    engine::ui::InputField* Nick = nullptr; // configured
    UIFlag* flag = nullptr;
    engine::ui::Label* GoldWon = nullptr;
    engine::ui::Label* GamesWon = nullptr;
    engine::ui::Label* WinPercentage = nullptr;
    engine::ui::Label* WinStreak = nullptr;
    engine::ui::Label* CubesPlaced = nullptr;
    engine::ui::Label* AverageTimePerMove = nullptr;
    engine::ui::Label* AverageCubesPerWin = nullptr;
};

} // namespace quadlo::ui
