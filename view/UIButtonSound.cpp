/*
 * Keeps one click listener on the button of its own node from Start until OnDestroy and plays the
 * sound through the ISoundEffects that Init stored.
 */
#include "view/UIButtonSound.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "view/ISoundEffects.h"

namespace quadlo::view {

void UIButtonSound::Start()
{
    _button = GetNode().GetComponent<engine::ui::Button>();
    if (_button)
        _listener = _button->OnClick().AddListener([this] {
            if (_sounds)
                _sounds->PlayButtonClick();
        });
}

void UIButtonSound::OnDestroy()
{
    // Without a button in Start nothing was added, so there is nothing to remove.
    if (_button)
        _button->OnClick().RemoveListener(_listener);
    _button = nullptr;
}

} // namespace quadlo::view
