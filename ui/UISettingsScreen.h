#pragma once

#include "engine/Component.h"

#include <functional>
#include <string>

namespace quadlo::core {
class IPromiseTimer;
class LocalStoreController;
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine::ui {
class Label;
class Toggle;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

class UIClosableScreen;

// The settings, toggled by ToggleSettings; starts hidden. The sound and vibration switches are
// stored as they change; the links open in the desktop's default handler; replaying the
// tutorial restarts the game into it. Menu scene; main thread only.
class UISettingsScreen : public engine::ClonableComponent<UISettingsScreen> {
public:
    struct Links {
        std::string version; // the app's version string
        int buildNumber = 0;
        std::string communityUrl;
        std::string feedbackEmail;
        std::string websiteUrl;
        std::function<void(const std::string& url)> open; // hands a link to the desktop
    };
    static constexpr double RestartDelaySeconds = 0.05;

    void Init(core::SignalBus& bus, core::LocalStoreController& store, core::IPromiseTimer& timer, Links links);
    void Start() override;
    void OnDestroy() override;

    void OnToggleSound(bool on);
    void OnToggleVibra(bool on);
    void OnClickSupport();
    void OnClickEmailFeedback();
    void OnClickTerms();
    void OnClickTutorial();
    void OnClickClose();

    // Configured.
    UIClosableScreen* Closable = nullptr;
    engine::ui::Label* VersionText = nullptr;
    engine::ui::Toggle* SoundToggle = nullptr;
    engine::ui::Toggle* VibraToggle = nullptr;
    engine::Node* SupportButton = nullptr;
    engine::Node* FeedbackButton = nullptr;
    engine::Node* TermsButton = nullptr;
    engine::Node* TutorialButton = nullptr;
    engine::Node* CloseButton = nullptr;

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void Open(const std::string& url);

    core::SignalBus* _bus = nullptr;
    core::LocalStoreController* _store = nullptr;
    core::IPromiseTimer* _timer = nullptr;
    Links _links;
};

} // namespace quadlo::ui
