/*
 * Edits one line of text at its end, with no caret. Text set by code or typed passes through
 * Filter, which applies the content type and the character limit, and ShowText then brings the
 * label and placeholder up to date before listeners hear of the change. Typing and keys count only
 * while focused, and leaving the focus raises the end of editing.
 */
#include "engine/ui/InputField.h"

#include "engine/Node.h"
#include "engine/ui/Label.h"

#include <stdexcept>

namespace quadlo::engine::ui {
namespace {

// One code point of UTF-8 at `i`; malformed bytes read as U+FFFD, one byte each.
char32_t Decode(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte gives 0.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, 0x0F for length 3. E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    char32_t c = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips only the first byte, so the byte that broke the sequence is read again as a
            // start of its own.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += length;
    return c;
}

void Encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t CountCodePoints(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();) {
        Decode(s, i);
        ++count;
    }
    return count;
}

} // namespace

bool InputField::Accepts(char32_t c, std::size_t position) const
{
    // Surrogates and code points past U+10FFFF would encode to bytes that are not UTF-8.
    if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return false;
    switch (_contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Integer: return (c >= '0' && c <= '9') || (c == '-' && position == 0);
    case ContentType::Alphanumeric: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

// `position` is the number of code points already before the text. Rejected ones do not advance
// it: for an Integer field "a-5" at 0 becomes "-5". A limit of 0 means no limit.
std::string InputField::Filter(std::string_view text, std::size_t position) const
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (_characterLimit > 0 && position >= static_cast<std::size_t>(_characterLimit))
            break;
        const char32_t c = Decode(text, i);
        if (!Accepts(c, position))
            continue;
        Encode(c, out);
        ++position;
    }
    return out;
}

void InputField::SetText(std::string_view text)
{
    const std::string before = _text;
    SetTextWithoutNotify(text);
    if (_text != before)
        _onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string_view text)
{
    _text = Filter(text, 0);
    ShowText();
}

void InputField::SetCharacterLimit(int limit)
{
    if (limit < 0)
        throw std::invalid_argument("InputField::SetCharacterLimit: negative limit");
    _characterLimit = limit;
    // Filters the present text again, which cuts it to the new limit and notifies listeners if it
    // changed.
    SetText(_text);
}

void InputField::SetInteractable(bool interactable)
{
    _interactable = interactable;
    if (!interactable && _focused)
        Unfocus();
}

void InputField::SetTextLabel(Node* label)
{
    _label = label;
    ShowText();
}

void InputField::SetPlaceholder(Node* placeholder)
{
    _placeholder = placeholder;
    ShowText();
}

void InputField::Focus()
{
    if (_interactable)
        _focused = true;
}

void InputField::Unfocus()
{
    if (!_focused)
        return;
    // Cleared before the listeners run, so a listener that calls Unfocus again does not raise the
    // event twice.
    _focused = false;
    _onEndEdit.Invoke(_text);
}

void InputField::ShowText()
{
    if (Label* label = _label ? _label->GetComponent<Label>() : nullptr) {
        label->SetRichText(false);
        // One asterisk per code point, not per byte, so the mask's length matches what was typed.
        label->SetText(_contentType == ContentType::Password ? std::string(CountCodePoints(_text), '*') : _text);
    }
    if (_placeholder)
        _placeholder->SetActive(_text.empty());
}

void InputField::OnPointerDown(PointerEvent& event)
{
    if (!_interactable)
        return;
    event.Use();
    Focus();
}

void InputField::OnTextInput(std::string_view text)
{
    if (!_focused)
        return;
    // Typed text is appended, so its position is the present length in code points.
    const std::string added = Filter(text, CountCodePoints(_text));
    if (added.empty())
        return;
    _text += added;
    ShowText();
    _onValueChanged.Invoke(_text);
}

void InputField::OnKey(const KeyInput& key)
{
    if (!_focused || !key.down)
        return;
    switch (key.key) {
    case Key::Backspace: {
        if (_text.empty())
            return;
        std::size_t cut = _text.size() - 1;
        // Steps back to the first byte of the last code point: with "a" and a three-byte
        // character, cut goes 3, 2, 1 and "a" remains.
        while (cut > 0 && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80)
            --cut;
        _text.erase(cut);
        ShowText();
        _onValueChanged.Invoke(_text);
        return;
    }
    case Key::Enter:
        // Submit comes before the end of editing, while the field is still focused. Escape raises
        // only the latter and keeps the text.
        _onSubmit.Invoke(_text);
        Unfocus();
        return;
    case Key::Escape: Unfocus(); return;
    default: return;
    }
}

} // namespace quadlo::engine::ui
