#pragma once

#include "engine/Component.h"
#include "engine/anim/Animatable.h"

#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace quadlo::engine::ui {

enum class TextAlign {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

// Text in its element's rect. With rich text on, the text keeps its markup (<b>, <i>, <u>,
// <s>, <color=...>, <size=...>, <br>) for the renderer; PlainText is what a reader sees.
// Labels are not hit targets. Clips drive "alpha".
class Label : public ClonableComponent<Label>, public anim::IAnimatable {
public:
    Label() = default;
    explicit Label(std::string text, float fontSize = 36.0f) : _text(std::move(text)), _fontSize(fontSize) {}

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Text from outside the game (a player's nickname) shown exactly as written: a "<size=400>"
    // in it is no markup for the renderer.
    void SetPlainText(std::string text)
    {
        _text = std::move(text);
        _richText = false;
    }
    // The text without markup ("<b>4</b> left" reads "4 left"); <br> becomes a line break.
    std::string PlainText() const;

    float FontSize() const { return _fontSize; } // canvas units
    void SetFontSize(float size) { _fontSize = size; }
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }
    TextAlign Align() const { return _align; }
    void SetAlign(TextAlign align) { _align = align; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    bool RichText() const { return _richText; }
    void SetRichText(bool rich) { _richText = rich; }

    bool SetAnimatedValue(std::string_view property, float value) override
    {
        if (property != "alpha")
            return false;
        _color.a = value;
        return true;
    }

    // The readable text of `markup`: known tags removed, anything else kept as written.
    static std::string StripMarkup(std::string_view markup);

private:
    std::string _text;
    float _fontSize = 36.0f;
    glm::vec4 _color{1.0f};
    TextAlign _align = TextAlign::Center;
    bool _wrap = true;
    bool _richText = true;
};

} // namespace quadlo::engine::ui
