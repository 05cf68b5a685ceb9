/*
 * Scrolls a content element sideways and settles it on one page. The content's anchored x is the
 * scroll position: methods read it, work out the x that centres a page, and write it back. A drag
 * runs begin, drag, end; its end picks a page and hands it to GoToPage, which either jumps there
 * or records the start of an ease that Update advances. Update leaves the position alone during a
 * drag, and with neither drag nor ease it centres the current page again.
 */
#include "engine/ui/Pager.h"

#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Element.h"

#include <algorithm>
#include <cmath>

namespace quadlo::engine::ui {
namespace {

// The span of recent drag events a flick's speed is measured over.
constexpr float FlickWindow = 0.1f;

} // namespace

std::vector<Node*> Pager::Pages() const
{
    std::vector<Node*> pages;
    if (!_content)
        return pages;
    // A page index counts shown pages only, so it shifts when an earlier page is hidden.
    // PagePosition relies on the Element check here when it dereferences without a test.
    for (const auto& child : _content->Children())
        if (child->ActiveSelf() && !child->IsDestroyed() && child->GetComponent<Element>())
            pages.push_back(child.get());
    return pages;
}

void Pager::LayOutPages()
{
    const auto* view = GetNode().GetComponent<Element>();
    auto* content = _content ? _content->GetComponent<Element>() : nullptr;
    if (!view || !content)
        return;
    const float width = view->LocalRect().Width();
    // The content fills the view; its x offset is the scroll position.
    const float x = content->AnchoredPosition().x;
    content->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    content->SetPivot({0.5f, 0.5f});
    // Passing x back keeps the scroll position through the layout that Update repeats each frame,
    // even in the middle of a drag.
    content->SetOffsets({x, 0.0f}, {x, 0.0f});
    int index = 0;
    for (Node* page : Pages()) {
        auto* element = page->GetComponent<Element>();
        element->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        element->SetOffsets({index * width, 0.0f}, {index * width, 0.0f});
        ++index;
    }
}

float Pager::ContentX() const
{
    const auto* content = _content ? _content->GetComponent<Element>() : nullptr;
    return content ? content->AnchoredPosition().x : 0.0f;
}

void Pager::SetContentX(float x)
{
    if (auto* content = _content ? _content->GetComponent<Element>() : nullptr)
        content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}

float Pager::PagePosition(int page) const
{
    const std::vector<Node*> pages = Pages();
    const auto* view = GetNode().GetComponent<Element>();
    if (pages.empty() || !view)
        return ContentX();
    page = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
    const Element::Layout layout = view->ComputeLayout();
    const float viewCentre = layout.toCanvas.Apply(layout.rect).Center().x;
    const float pageCentre = pages[static_cast<std::size_t>(page)]->GetComponent<Element>()->CanvasRect().Center().x;
    const float scale = layout.toCanvas.scale.x != 0 ? layout.toCanvas.scale.x : 1.0f;
    // The pages move with the content, so the current x plus the remaining gap gives the same
    // answer wherever the content stands. The gap is in canvas units and x is not: at scale 2, a
    // page 100 canvas units right of the centre gives x - 50.
    return ContentX() + (viewCentre - pageCentre) / scale;
}

float Pager::Position() const
{
    const int count = PageCount();
    if (count < 2)
        return 0.0f;
    const float x = ContentX();
    for (int i = 0; i + 1 < count; ++i) {
        const float a = PagePosition(i);
        const float b = PagePosition(i + 1);
        if (a == b)
            continue;
        // With pages centred at x 0, -400 and -800, x = -600 gives f = 1.5 for the first pair,
        // which is passed over, then 0.5 for the second, so the result is 1.5. The last pair
        // accepts a larger f, and a pull before the first page gives a negative result.
        const float f = (x - a) / (b - a);
        if (f <= 1.0f || i + 2 == count)
            return static_cast<float>(i) + f;
    }
    return 0.0f;
}

void Pager::GoToPage(int page, bool animate)
{
    const int count = PageCount();
    page = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    const bool changed = page != _page;
    _page = page;
    if (animate && _snapDuration > 0) {
        _snapping = true;
        _snapFrom = ContentX();
        _snapElapsed = 0;
    } else {
        _snapping = false;
        SetContentX(PagePosition(_page));
    }
    // Raised last, so a handler that calls GoToPage again finds the page and snap state already
    // set.
    if (changed)
        _onPageChanged.Invoke(_page);
}

void Pager::Start()
{
    if (auto* element = GetNode().GetComponent<Element>())
        element->SetClipsChildren(true);
    if (_autoLayout)
        LayOutPages();
    SetContentX(PagePosition(_page));
}

void Pager::Update(const Time& time)
{
    if (_autoLayout)
        LayOutPages();
    if (_dragging)
        return;
    if (!_snapping) {
        // Keep the page centred when the screen or the pages change.
        SetContentX(PagePosition(_page));
        return;
    }
    _snapElapsed += static_cast<float>(time.UnscaledDelta());
    // Worked out anew each frame, so the ease still ends on the page if the view changes size on
    // the way.
    const float target = PagePosition(_page);
    if (_snapElapsed >= _snapDuration) {
        SetContentX(target);
        _snapping = false;
        return;
    }
    const float f = anim::Evaluate(_snapEase, _snapElapsed / _snapDuration);
    SetContentX(_snapFrom + (target - _snapFrom) * f);
}

float Pager::PointerX(const PointerEvent& event) const
{
    const auto* view = GetNode().GetComponent<Element>();
    return view ? view->ScreenToLocal(event.position).x : 0.0f;
}

void Pager::OnInitializePotentialDrag(PointerEvent&)
{}

void Pager::OnBeginDrag(PointerEvent& event)
{
    _dragging = true;
    _snapping = false;
    _dragStartPage = _page;
    // From the press, so the pages stay under the finger, threshold included.
    PointerEvent press = event;
    press.position = event.pressPosition;
    _pointerStart = PointerX(press);
    _contentStart = ContentX();
    _samples.clear();
    // The press is the first sample, so a flick with very few move events still has a time span to
    // measure.
    _samples.emplace_back(static_cast<float>(event.pressTime), _pointerStart);
}

void Pager::OnDrag(PointerEvent& event)
{
    if (!_dragging)
        return;
    const float pointer = PointerX(event);
    float x = _contentStart + (pointer - _pointerStart);
    // Past the first or the last page the pages follow at half the pull.
    const float first = PagePosition(0);
    const float last = PagePosition(PageCount() - 1);
    // x falls as the pages advance, so the first page gives the upper bound: 80 units past it show
    // as 40.
    if (x > first)
        x = first + (x - first) * 0.5f;
    else if (x < last)
        x = last + (x - last) * 0.5f;
    SetContentX(x);
    const auto now = static_cast<float>(event.time);
    _samples.emplace_back(now, pointer);
    // Keeps one sample at least as old as the window as the base for the speed. With samples at
    // 0.80, 0.88 and 0.95 and now at 1.00, the one at 0.80 goes and 0.88 stays.
    while (_samples.size() > 2 && _samples[1].x <= now - FlickWindow)
        _samples.pop_front();
}

void Pager::OnEndDrag(PointerEvent& event)
{
    if (!_dragging)
        return;
    _dragging = false;
    const auto now = static_cast<float>(event.time);
    const float pointer = PointerX(event);
    float speed = 0;
    if (!_samples.empty() && now > _samples.front().x)
        speed = (pointer - _samples.front().y) / (now - _samples.front().x);
    int target = static_cast<int>(std::lround(Position()));
    // A leftward flick has negative speed and advances. The count starts from the page the drag
    // began on, so a flick ends at most one page from there; GoToPage clamps it at the ends.
    if (std::abs(speed) >= _flickSpeed)
        target = _dragStartPage + (speed < 0 ? 1 : -1);
    GoToPage(target, true);
}

} // namespace quadlo::engine::ui
