#pragma once

#include "engine/Component.h"

namespace quadlo::ui {

class IShareSheet;

// A button that shares a picture of the screen as it is when tapped. Main thread only.
class UIShareButton : public engine::ClonableComponent<UIShareButton> {
public:
    void Init(IShareSheet& share) { _share = &share; }
    void Start() override;
    void OnClick();

private:
    IShareSheet* _share = nullptr;
    bool _wired = false;
};

} // namespace quadlo::ui
