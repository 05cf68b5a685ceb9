#pragma once

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace quadlo::platform {

// A stretch of a label's text with one style.
struct TextRun {
    std::string text; // "\n" alone for a line break
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    glm::vec4 color{1.0f};
    float size = 0; // canvas units

    bool operator==(const TextRun&) const = default;
};

// Splits a label's text into styled runs by the labels' markup: <b>, <i>, <u>, <s>, <color=#RGB,
// #RRGGBB, #RRGGBBAA or a name>, <size=N or N%>, each closed by its </tag>, and <br> (a line
// break). Tags nest; an unknown or malformed tag is kept as text, a stray closing tag too.
std::vector<TextRun> ParseRichText(std::string_view text, float size, glm::vec4 color, bool rich = true);

} // namespace quadlo::platform
