#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <string>

namespace quadlo::backend {
class Profile;
namespace model {
struct Profile;
}
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
}

namespace quadlo::ui {

class UIClosableScreen;
class UIProfileInfo;

// The player's own profile: statistics, the id to pass on, and the nickname, which the player
// edits in place. A name that does not pass the nickname rule is not sent; the field shows the
// current one again. Tapping the id (or the box it is in) shares the invitation link.
// Toggled by ToggleProfile. Menu scene; main thread only.
class UIProfile : public engine::ClonableComponent<UIProfile>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus, const backend::model::Profile& model, backend::Profile& profile);
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    void Refresh();
    void OnNickChange(const std::string& text);

    engine::ui::Label* UniqueID = nullptr; // configured
    UIProfileInfo* ProfileInfo = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void OnModelChange(const core::ModelChange& change);

    core::SignalBus* _bus = nullptr;
    const backend::model::Profile* _model = nullptr;
    backend::Profile* _profile = nullptr;
    UIClosableScreen* _closable = nullptr;
    bool _wired = false;
};

} // namespace quadlo::ui
