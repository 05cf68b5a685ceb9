/*
 * Asks one question at a time and turns a button tap or a key press into the matching action. Show
 * fills the labels and buttons from the choices; button i and choice i share an index. Taps and
 * keys both end in OnClickChoice, which answers once and hides the panel.
 */
#include "ui/UIAlert.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/Label.h"
#include "ui/ButtonClick.h"

#include <utility>

namespace quadlo::ui {

void UIAlert::Start()
{
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        OnButtonClick(Buttons[i], [this, i] { OnClickChoice(i); });
}

void UIAlert::Update(const engine::Time&)
{
    // The Escape branch needs at least one choice: size() - 1 on an empty list would wrap to a
    // huge index.
    if (!_keys || _choices.empty())
        return;
    using engine::ui::Key;
    if (_keys->WentDown(Key::Enter) || _keys->WentDown(Key::Space))
        OnClickChoice(0);
    else if (_keys->WentDown(Key::Escape))
        OnClickChoice(_choices.size() - 1);
}

void UIAlert::Show(const std::string& title, const std::string& message, std::vector<Choice> choices)
{
    // With three choices on two buttons, one is logged as extra, the first two stay, and Escape
    // then means the second.
    if (choices.size() > Buttons.size()) {
        core::log::Warning("alert '" + title + "': " + std::to_string(choices.size() - Buttons.size()) +
                           " choices more than buttons");
        choices.resize(Buttons.size());
    }
    _choices = std::move(choices);
    if (Title)
        Title->SetText(title);
    if (Message)
        Message->SetText(message);
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        engine::Node* button = Buttons[i];
        if (!button)
            continue;
        const bool used = i < _choices.size();
        button->SetActive(used);
        if (auto* label = button->FindChild("Label"); label && used)
            if (auto* text = label->GetComponent<engine::ui::Label>())
                text->SetText(_choices[i].text);
    }
    GetNode().SetActive(true);
    core::log::Info("alert: " + title + ": " + message);
}

bool UIAlert::IsShown() const
{
    return GetNode().ActiveInHierarchy();
}

void UIAlert::OnClickChoice(std::size_t index)
{
    if (!IsShown() || index >= _choices.size())
        return;
    // The action may show the alert again, or end what owns it.
    std::function<void()> chosen = std::move(_choices[index].chosen);
    // Cleared before the action runs, so choices set by a Show inside the action survive.
    _choices.clear();
    GetNode().SetActive(false);
    if (chosen)
        chosen();
}

} // namespace quadlo::ui
