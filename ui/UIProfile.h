#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvent.h"

#include <memory>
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
namespace quadlo::ui::model {
struct NicknameRequest;
struct Notifactions;
} // namespace quadlo::ui::model

namespace quadlo::ui {

class UIClosableScreen;
class UIProfileInfo;

// The player's own profile: statistics, the id to pass on, and the nickname, which the player
// edits in place. A name that does not pass the nickname rule is not sent, and one the server
// refuses or does not answer is not kept: the field shows the current one again and the notice
// toast says why. Tapping the id (or the box it is in) shares the invitation link. Toggled by
// ToggleProfile; a pending nickname request opens it with the field focused and empty. Menu
// scene; main thread only.
class UIProfile : public engine::ClonableComponent<UIProfile>, public engine::ui::IPointerClickHandler {
public:
    // The notices; {0} is the nickname typed.
    static constexpr const char* InvalidText = "A name has 3 to 20 characters.";
    static constexpr const char* RefusedText = "The name \"{0}\" was not accepted. Try another one.";
    static constexpr const char* UnsavedText = "Your new name could not be saved. Try again later.";

    struct Services {
        core::SignalBus& bus;
        const backend::model::Profile& model;
        backend::Profile& profile;
        model::Notifactions& notifications;
        model::NicknameRequest& request;
    };
    void Init(const Services& services);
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
    // Opens the screen for a new nickname when one is asked for.
    void TakeNicknameRequest();
    void Tell(const std::string& text);

    core::SignalBus* _bus = nullptr;
    const backend::model::Profile* _model = nullptr;
    backend::Profile* _profile = nullptr;
    model::Notifactions* _notifications = nullptr;
    model::NicknameRequest* _request = nullptr;
    UIClosableScreen* _closable = nullptr;
    bool _wired = false;
    std::shared_ptr<const int> _alive; // while the screen lives: answers after it do nothing
};

} // namespace quadlo::ui
