#include "ui/UIShareButton.h"

#include "ui/ButtonClick.h"
#include "ui/IShareSheet.h"

namespace quadlo::ui {

void UIShareButton::Start()
{
    if (_wired)
        return;
    _wired = true;
    OnButtonClick(&GetNode(), [this] { OnClick(); });
}

void UIShareButton::OnClick()
{
    // The sheet reads the frame once it is drawn, so the picture shows the screen as tapped.
    if (_share)
        _share->ShareScreenshot();
}

} // namespace quadlo::ui
