#pragma once

#include "engine/Component.h"
#include "engine/anim/Ease.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

#include <glm/vec2.hpp>

#include <deque>
#include <vector>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

// A horizontal pager: its content element (a direct child) holds the pages as child elements,
// and a drag moves them sideways. On release it snaps to the page nearest the view's centre,
// or, after a flick faster than FlickSpeed, to the next page in the flick's direction from
// the page the drag began on. With AutoLayout (the default) every shown page fills the pager,
// side by side; otherwise the pages stay where they were authored and the pager centres each.
// Snapping eases over SnapDuration on real time. OnPageChanged reports each new page.
class Pager : public ClonableComponent<Pager>,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    Node* Content() const { return _content; }
    void SetContent(Node* content) { _content = content; }
    // The content's shown child elements, in order.
    std::vector<Node*> Pages() const;
    int PageCount() const { return static_cast<int>(Pages().size()); }

    int CurrentPage() const { return _page; }
    // Clamped to the pages; raises OnPageChanged when the page changes.
    void GoToPage(int page, bool animate = true);
    // Where the view stands in pages: 1.5 is halfway between the second and the third.
    float Position() const;
    Event<int>& OnPageChanged() { return _onPageChanged; }

    float SnapDuration() const { return _snapDuration; }
    void SetSnapDuration(float seconds) { _snapDuration = seconds; }
    anim::Ease SnapEase() const { return _snapEase; }
    void SetSnapEase(anim::Ease ease) { _snapEase = ease; }
    float FlickSpeed() const { return _flickSpeed; } // rect units per second
    void SetFlickSpeed(float speed) { _flickSpeed = speed; }
    bool AutoLayout() const { return _autoLayout; }
    void SetAutoLayout(bool autoLayout) { _autoLayout = autoLayout; }
    bool IsDragging() const { return _dragging; }
    bool IsSnapping() const { return _snapping; }

    void Start() override;
    void Update(const Time& time) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    void LayOutPages();
    // The content position that centres page `page` in the view.
    float PagePosition(int page) const;
    float ContentX() const;
    void SetContentX(float x);
    float PointerX(const PointerEvent& event) const;

    Node* _content = nullptr;
    int _page = 0;
    float _snapDuration = 0.25f;
    anim::Ease _snapEase = anim::Ease::OutCubic;
    float _flickSpeed = 500.0f;
    bool _autoLayout = true;
    bool _dragging = false;
    bool _snapping = false;
    float _snapFrom = 0;
    float _snapElapsed = 0;
    int _dragStartPage = 0;
    float _pointerStart = 0;
    float _contentStart = 0;
    std::deque<glm::vec2> _samples; // (frame clock, pointer x) of the drag's latest events
    Event<int> _onPageChanged;
};

} // namespace quadlo::engine::ui
