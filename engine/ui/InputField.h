#pragma once

#include "engine/Component.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/TextInputHandler.h"

#include <string>
#include <string_view>

namespace quadlo::engine {
class Node;
}

namespace quadlo::engine::ui {

// Which characters a field accepts.
enum class ContentType {
    Standard = 0, // any printable text
    Integer = 1, // digits, a leading minus
    Alphanumeric = 2, // ASCII letters and digits
    Password = 3, // any printable text, shown as '*'
};

// A one-line text field. A press on it takes the keyboard focus, a press elsewhere gives it
// up. While focused, typed text is appended (control characters dropped, the character limit
// counted in code points), Backspace removes the last character, Enter submits and ends the
// editing, Escape ends it. The text label shows the text (or stars), the placeholder shows
// while the text is empty.
class InputField : public ClonableComponent<InputField>, public IPointerDownHandler, public ITextInputHandler {
public:
    const std::string& Text() const { return _text; }
    // Filtered and cut to the limit; raises OnValueChanged when the text changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int CharacterLimit() const { return _characterLimit; } // 0: none
    void SetCharacterLimit(int limit);
    ContentType Content() const { return _contentType; }
    void SetContentType(ContentType type) { _contentType = type; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    // Nodes that show the text (with a Label) and the empty field's hint; either may be absent.
    void SetTextLabel(Node* label);
    Node* TextLabel() const { return _label; }
    void SetPlaceholder(Node* placeholder);

    bool IsFocused() const override { return _focused; }
    void Focus();
    // Ends the editing: raises OnEndEdit.
    void Unfocus() override;

    Event<const std::string&>& OnValueChanged() { return _onValueChanged; }
    Event<const std::string&>& OnSubmit() { return _onSubmit; }
    Event<const std::string&>& OnEndEdit() { return _onEndEdit; }

    void Start() override { ShowText(); }
    void OnPointerDown(PointerEvent& event) override;
    void OnTextInput(std::string_view text) override;
    void OnKey(const KeyInput& key) override;

private:
    std::string Filter(std::string_view text, std::size_t room) const;
    bool Accepts(char32_t c, std::size_t position) const;
    void ShowText();

    std::string _text;
    int _characterLimit = 0;
    ContentType _contentType = ContentType::Standard;
    bool _interactable = true;
    bool _focused = false;
    Node* _label = nullptr;
    Node* _placeholder = nullptr;
    Event<const std::string&> _onValueChanged;
    Event<const std::string&> _onSubmit;
    Event<const std::string&> _onEndEdit;
};

} // namespace quadlo::engine::ui
