#pragma once

#include "engine/Component.h"

#include <string>

namespace quadlo::engine::ui {
class InputField;
}

namespace quadlo::tutorial {

namespace model {
struct TutorialData;
}

// The nickname field of the tutorial: focused on its first frame; the text is taken when
// editing ends, kept for the first visit to the menu when it is a valid nickname, and emptied
// otherwise so that the player sees it was not taken. Main thread only.
class UITutorialNameInput : public engine::ClonableComponent<UITutorialNameInput> {
public:
    // Listens for the end of editing on NameInput.
    void Init(model::TutorialData& data);
    void Update(const engine::Time& time) override;

    void OnChange(const std::string& input);

    engine::ui::InputField* NameInput = nullptr;

private:
    model::TutorialData* _data = nullptr;
    bool _focused = false;
};

} // namespace quadlo::tutorial
