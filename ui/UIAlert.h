#pragma once

#include "engine/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace quadlo::engine::ui {
class Keyboard;
class Label;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

// A modal alert drawn in the window: a title, a message and one or two buttons above
// everything else, taking every touch while it shows. A tap on a button hides the alert, then
// runs that button's action; with the keyboard, Enter or Space is the first button and Escape
// the last. The frame loop runs on while it shows. Main thread only.
class UIAlert : public engine::ClonableComponent<UIAlert> {
public:
    struct Choice {
        std::string text;
        std::function<void()> chosen; // may be empty
    };

    void Start() override;
    void Update(const engine::Time& time) override;
    // The keys to answer with; none: buttons only. It must outlive the alert.
    void SetKeys(const engine::ui::Keyboard* keys) { _keys = keys; }

    // Shows the alert with its buttons in order (as many as were configured; extra choices
    // are dropped and logged). A second Show replaces what the first showed.
    void Show(const std::string& title, const std::string& message, std::vector<Choice> choices);
    bool IsShown() const;
    void OnClickChoice(std::size_t index);

    // Configured: the labels, and the buttons with a child "Label" for their text.
    engine::ui::Label* Title = nullptr;
    engine::ui::Label* Message = nullptr;
    std::vector<engine::Node*> Buttons;

private:
    const engine::ui::Keyboard* _keys = nullptr;
    std::vector<Choice> _choices;
};

} // namespace quadlo::ui
