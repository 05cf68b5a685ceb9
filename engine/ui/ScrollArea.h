#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

#include <glm/vec2.hpp>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

enum class MovementType {
    Unrestricted = 0,
    Elastic = 1, // may be pulled past its edges and springs back
    Clamped = 2, // stops at its edges
};

// Shows a part of its content element (a direct child, at scale 1) through its own rect and
// moves it by drags, with inertia after a flick. Content smaller than the view rests at the
// view's left and top. Motion runs on real time, so scrolling works while the game is paused.
// Its element clips its children. The drag notifications are public so that a nested area
// can pass drags on to this one.
class ScrollArea : public ClonableComponent<ScrollArea>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Node* Content() const { return _content; }
    void SetContent(Node* content) { _content = content; }
    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetAxes(bool horizontal, bool vertical);
    MovementType Movement() const { return _movement; }
    void SetMovement(MovementType movement) { _movement = movement; }
    float Elasticity() const { return _elasticity; } // seconds to spring back
    void SetElasticity(float seconds) { _elasticity = seconds; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    // The fraction of the velocity left after one second.
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = rate; }

    glm::vec2 Velocity() const { return _velocity; } // rect units per second
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return _dragging; }

    // 0..1 across the scroll range: x 0 shows the content's left edge, y 0 its bottom edge.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    // Raised with the normalized position whenever the content moved.
    Event<glm::vec2>& OnValueChanged() { return _onValueChanged; }

    void Start() override;
    void Update(const Time& time) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    struct Bounds {
        glm::vec2 viewMin{0.0f}, viewMax{0.0f};
        glm::vec2 contentMin{0.0f}, contentMax{0.0f};
    };
    Bounds ComputeBounds() const;
    // How far the content, moved by `delta`, lies outside what it may show, per axis.
    glm::vec2 OffsetAfter(glm::vec2 delta) const;
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 position);
    void ReportMove();

    Node* _content = nullptr;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movement = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    glm::vec2 _velocity{0.0f};
    bool _dragging = false;
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _previousPosition{0.0f};
    glm::vec2 _reported{-1.0f};
    Event<glm::vec2> _onValueChanged;
};

} // namespace quadlo::engine::ui
