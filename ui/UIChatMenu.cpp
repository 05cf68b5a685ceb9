/*
 * Opens on ShowChatMenu, sends the tapped message over the bus and closes again. A tap reaches
 * OnClickMessageButton through OnPointerClick; Close then runs the closing animations if the node
 * has a UIClosableScreen, and hides at once otherwise. Start ties the page button and the pager to
 * the indicators, and OnDestroy removes those listeners.
 */
#include "ui/UIChatMenu.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Pager.h"
#include "ui/UIChatMessageButton.h"
#include "ui/UIClosableScreen.h"

namespace quadlo::ui {

void UIChatMenu::Init(core::SignalBus& bus)
{
    _bus = &bus;
    _closable = GetNode().GetComponent<UIClosableScreen>();
    GetNode().SetActive(false);
    _bus->Subscribe<core::UIControlEvent>(this, &UIChatMenu::OnControlEvent);
}

void UIChatMenu::Start()
{
    if (CarouselButton && !_carouselButton) {
        _carouselButton = CarouselButton->GetComponent<engine::ui::Button>();
        if (_carouselButton)
            _carouselListener = _carouselButton->OnClick().AddListener([this] { OnClickCarussel(); });
    }
    if (snap && _pageListener == 0)
        _pageListener = snap->OnPageChanged().AddListener([this](int) { OnScroll(); });
    OnScroll();
}

void UIChatMenu::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
    if (_carouselButton)
        _carouselButton->OnClick().RemoveListener(_carouselListener);
    if (snap && _pageListener != 0)
        snap->OnPageChanged().RemoveListener(_pageListener);
    _carouselButton = nullptr;
    _pageListener = 0;
}

void UIChatMenu::OnControlEvent(const core::UIControlEvent& event)
{
    if (event.kind == core::UIControlEvent::Kind::ShowChatMenu)
        SetScreenShown(GetNode(), true);
}

void UIChatMenu::OnPointerClick(engine::ui::PointerEvent& event)
{
    if (event.dragging)
        return;
    OnClickMessageButton(event);
}

void UIChatMenu::OnClickMessageButton(engine::ui::PointerEvent& event)
{
    // A closing menu is on its way out: what it still shows is not on offer any more.
    if (_closable && _closable->IsClosing())
        return;
    // Climbs from the pressed element towards the menu, so a press on a label inside an item still
    // finds the item's UIChatMessageButton.
    for (engine::Node* node = event.pressedElement; node && node != &GetNode(); node = node->Parent())
        if (auto* item = node->GetComponent<UIChatMessageButton>()) {
            if (_bus)
                _bus->Fire(core::UIChatEvent(item->Type, false));
            Close();
            return;
        }
    // Only a press on the menu's own node counts as background; one on another child outside the
    // items does nothing.
    if (event.pressedElement == &GetNode())
        Close();
}

void UIChatMenu::Close()
{
    if (_closable)
        _closable->StartClosing([this] { SetScreenShown(GetNode(), false); });
    else
        SetScreenShown(GetNode(), false);
}

void UIChatMenu::OnClickCarussel()
{
    for (engine::Node* entry : carouselEntries)
        if (entry)
            entry->SetActive(!entry->ActiveSelf());
    if (snap) {
        const int pages = snap->PageCount();
        // With 2 pages, page 1 goes to (1 + 1) % 2 = 0; the check keeps the modulo from dividing
        // by zero.
        if (pages > 0)
            snap->GoToPage((snap->CurrentPage() + 1) % pages);
    }
}

// The current page's entry is the one switched off: on page 0 of two, only entry 1 shows. Without
// a pager, page 0 is assumed.
void UIChatMenu::OnScroll()
{
    const int page = snap ? snap->CurrentPage() : 0;
    for (std::size_t i = 0; i < carouselEntries.size(); ++i)
        if (carouselEntries[i])
            carouselEntries[i]->SetActive(static_cast<int>(i) != page);
}

} // namespace quadlo::ui
