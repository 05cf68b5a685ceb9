#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

#include <vector>

namespace quadlo::core {
class SignalBus;
struct UIControlEvent;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Button;
class Pager;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

class UIClosableScreen;

// The quick-chat menu of a match: two pages (phrases and emojis) on a pager. It shows on
// ShowChatMenu; tapping an item raises the player's UIChatEvent and closes the menu, tapping
// the background closes it without sending. Taps while it closes send nothing. Match scene;
// main thread only.
class UIChatMenu : public engine::ClonableComponent<UIChatMenu>, public engine::ui::IPointerClickHandler {
public:
    void Init(core::SignalBus& bus);
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(engine::ui::PointerEvent& event) override;

    // A tap on the menu: sends the item under the press, if any.
    void OnClickMessageButton(engine::ui::PointerEvent& event);
    // The page switch: flips the indicators and turns to the next page.
    void OnClickCarussel();
    // The pager turned to another page.
    void OnScroll();

    engine::Node* menuEmojis = nullptr; // configured: the two pages
    engine::Node* menuMessages = nullptr;
    std::vector<engine::Node*> carouselEntries; // page indicators, one per page
    engine::ui::Pager* snap = nullptr;
    engine::Node* CarouselButton = nullptr; // carries the page switch's button

private:
    void OnControlEvent(const core::UIControlEvent& event);
    void Close();

    core::SignalBus* _bus = nullptr;
    UIClosableScreen* _closable = nullptr;
    engine::ui::Button* _carouselButton = nullptr;
    engine::ui::Event<>::ListenerId _carouselListener = 0;
    engine::ui::Event<int>::ListenerId _pageListener = 0;
};

} // namespace quadlo::ui
