/*
 * Turns marked-up text into what a reader sees, copying it character by character and skipping the
 * tags it knows.
 */
#include "engine/ui/Label.h"

#include <array>

namespace quadlo::engine::ui {
namespace {

constexpr std::array<std::string_view, 10> KnownTags{"b", "i", "u", "s", "color", "size", "sup", "sub", "mark", "br"};

// The tag name of "<...>" contents: "/color" -> "color", "size=40" -> "size".
std::string_view TagName(std::string_view inner)
{
    if (!inner.empty() && inner.front() == '/')
        inner.remove_prefix(1);
    // Dropping a slash at either end gives all forms of a tag one name, so "br/" and "/br" both
    // count as "br".
    if (!inner.empty() && inner.back() == '/')
        inner.remove_suffix(1);
    const auto end = inner.find_first_of("= ");
    return inner.substr(0, end);
}

} // namespace

std::string Label::PlainText() const
{
    return _richText ? StripMarkup(_text) : _text;
}

std::string Label::StripMarkup(std::string_view markup)
{
    std::string out;
    out.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const auto close = markup.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view inner = markup.substr(i + 1, close - i - 1);
                const std::string_view name = TagName(inner);
                bool known = false;
                for (std::string_view tag : KnownTags)
                    known = known || name == tag;
                if (known) {
                    if (name == "br")
                        out += '\n';
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is copied when no known tag starts here, so scanning resumes inside a
        // rejected "<...>": in "2 < 3 <b>4" the first '<' stays and the tag after it is still
        // removed.
        out += markup[i++];
    }
    return out;
}

} // namespace quadlo::engine::ui
