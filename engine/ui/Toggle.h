#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

// An on/off switch: a click flips it and raises OnValueChanged with the new state. The "on"
// graphic is shown while on, the "off" graphic while off (either may be absent).
class Toggle : public ClonableComponent<Toggle>, public IPointerClickHandler {
public:
    bool IsOn() const { return _on; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool>& OnValueChanged() { return _onValueChanged; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    // Nodes of this toggle's element (references are copied as they are with the node).
    void SetGraphics(Node* onGraphic, Node* offGraphic);

    void Start() override { ShowState(); }
    void OnPointerClick(PointerEvent& event) override;

private:
    void ShowState();

    bool _on = false;
    bool _interactable = true;
    Node* _onGraphic = nullptr;
    Node* _offGraphic = nullptr;
    Event<bool> _onValueChanged;
};

} // namespace quadlo::engine::ui
